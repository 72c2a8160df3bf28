// INTERIM: replaced by the real implementation of this concern.
#include "app/scenes/FightLy.h"
#include "app/MyApp.h"

FightLy::FightLy(MyApp& app, std::unique_ptr<engine::Widget> root) : BaseLayer(app, std::move(root)) {}
FightLy::~FightLy() = default;
void FightLy::registChildButton() {}
void FightLy::build() {}
void FightLy::init() {}
void FightLy::showPauseUI(bool) {}
void FightLy::reset() {}
void FightLy::setScore() {}
void FightLy::onGrowUp() {}
void FightLy::onOver() {}
void FightLy::screen() {}
