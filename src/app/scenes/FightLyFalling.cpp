// INTERIM: replaced by the real implementation of this concern.
#include "app/scenes/FightLy.h"
#include "app/MyApp.h"

void FightLy::appear() {}
void FightLy::UpColorTip(int, bool) {}
void FightLy::showBG(float) {}
bool FightLy::isCurNodeExist() { return false; }
void FightLy::translation(float, bool) {}
// onGrowUp counts rows and columns from 1, so {0, 0} is no board cell; row 0 never exceeds a
// positive _curDstRow, so its last dropOff is not reached.
FightLy::RowCol FightLy::getNextPos(int, int, int, int) const { return {0, 0}; }
FightLy::RowCol FightLy::getObstruct(int, int, int) const { return {0, 0}; }
FightLy::RowCol FightLy::getLegalRowCol(int, int, int, int) const { return {0, 0}; }
void FightLy::dropOff(int) {}
void FightLy::exchangeByTag(int) {}
void FightLy::stopActXY() {}
