#pragma once
// The promotion start, run once per process by the construction of MainScene: creates and
// registers the promotion client and, on launches after the first, asks for the app list.
class MyApp;
void startPromotion(MyApp& app);
// Whether the promotion overlay is shown now.
bool overlayShown(MyApp& app);
