// widget_points: where the buttons that drive a windowed measurement are, in frame pixels
// (x from the left, y from the top, as a window at zoom 1 receives clicks), found on a real
// headless MyApp of the same frame size. Prints one JSON object:
//   {"start": [x, y], "pause": [x, y], "continue": [x, y], "board": [x, y]}
// "start" is the main menu's start button, "pause" the game's pause button, "continue" the
// pause panel's continue button, "board" a point in the middle of the board.
#include "GameHarness.h"

#include "engine/render/FrameMapping.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool centreOf(GameHarness& h, const engine::FrameMapping& m, const std::string& widget, engine::Vec2& out) {
    engine::Node* n = h.find(widget);
    if (!n) {
        std::fprintf(stderr, "widget_points: no widget named %s\n", widget.c_str());
        return false;
    }
    const engine::Size s = n->size();
    out = m.toPixels().apply(n->convertToWorldSpace({s.width / 2, s.height / 2}));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    GameHarness::Config c;
    if (argc == 3) {
        c.frameWidth = std::atoi(argv[1]);
        c.frameHeight = std::atoi(argv[2]);
    }
    if (c.frameWidth <= 0 || c.frameHeight <= 0) {
        std::fprintf(stderr, "usage: widget_points [FRAME_W FRAME_H]\n");
        return 2;
    }
    GameHarness h(c);
    h.log().setCapture(false);
    const engine::FrameMapping m = engine::FrameMapping::direct(c.frameWidth, c.frameHeight);
    engine::Vec2 start, pause, cont;
    h.step(2.0);
    if (!centreOf(h, m, "Icon_Start01", start)) return 1;
    h.ui().replaceLayer(UIManager::uiName::UI_GAME);
    h.step(1.5);
    if (!centreOf(h, m, "Icon_Pause01", pause)) return 1;
    h.press("Icon_Pause01");
    h.step(1.0);
    if (!centreOf(h, m, "Icon_PaStart01", cont)) return 1;
    const engine::Vec2 board = m.toPixels().apply({h.app().canvasSize().width / 2, h.app().canvasSize().height / 2});
    std::printf("{\"start\": [%.0f, %.0f], \"pause\": [%.0f, %.0f], \"continue\": [%.0f, %.0f], \"board\": [%.0f, %.0f]}\n",
                start.x, start.y, pause.x, pause.y, cont.x, cont.y, board.x, board.y);
    return 0;
}
