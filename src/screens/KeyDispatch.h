#pragma once
// Key presses for the current screen: the game screen steers and pauses, the menu starts (or
// turns the help's pages and closes it from its last page), the result screen retries. Keys are ignored while the
// promotion overlay or the rating prompt is shown. The menu and result keys press the
// button as a tap on its centre would, so its touchability, its sound and its handler apply.
#include "engine/input/Key.h"

class MyApp;

void dispatchKey(MyApp& app, const engine::KeyEvent& e);
