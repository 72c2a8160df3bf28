#pragma once
// The promotion start, run once per process by the construction of MainScene: creates and
// registers the promotion client and, on launches after the first, asks for the app list.
namespace engine { struct KeyEvent; }
class MyApp;
void startPromotion(MyApp& app);
// Whether the promotion overlay is shown now.
bool overlayShown(MyApp& app);
// While the overlay is shown it takes every key, and Back answers its no button; false when
// there is no overlay and the key goes to the screen.
bool overlayTakesKey(MyApp& app, const engine::KeyEvent& e);
