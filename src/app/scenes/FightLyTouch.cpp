// INTERIM: replaced by the real implementation of this concern.
#include "app/scenes/FightLy.h"
#include "app/MyApp.h"

bool FightLy::onTouch(const engine::TouchEvent&) { return true; }
int FightLy::getTouchTrend(float, float) { return 0; }
bool FightLy::canTouch() const { return false; }
