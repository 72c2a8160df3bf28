#include "app/scenes/PromotionStart.h"

#include "app/MyApp.h"

void startPromotion(MyApp&) {}
bool overlayShown(MyApp&) { return false; }
