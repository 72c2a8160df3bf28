/*
 * Builds widget trees from layout JSON and checks both outcomes: the geometry and attributes of a
 * valid document, and the single error line of a broken one. LayoutLoader::load reads a file
 * through the rig, while parseLayout takes the text itself and also works with null assets. Either
 * returns a Layout whose ok() has to be checked before root is used; widgets are then found by
 * name in the tree. Log lines gather per rig, so the loops that count them build a new rig each
 * round.
 */
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/NodeSearch.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiRig.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace engine;

namespace {

// Mixes plain numbers, percentages and edge names, so that the same text gives different geometry
// at each canvas width. No test writes missing.png, which leaves the close button with only its
// layout size to go by.
const char* kMenu = R"({
  "version": 1,
  "root": {"type": "panel", "name": "root", "children": [
    {"type": "button", "name": "start", "position": ["center", 300], "normal": "start.png",
     "pressed": "start_p.png", "z": 5},
    {"type": "image", "name": "title", "position": ["50%", "top-100"], "image": "title.png", "scale": 0.8},
    {"type": "panel", "name": "help", "visible": false, "color": [232, 216, 208],
     "size": ["100%-40", "50%"], "position": [20, "bottom+10"], "children": [
      {"type": "panel", "name": "inner", "anchor": [1, 1], "position": ["right-40", "top"],
       "size": [100, 50], "touch": true, "children": [
        {"type": "button", "name": "close", "normal": "missing.png", "size": [80, 40],
         "position": ["right", "50%"], "tag": 7, "touch": false}]}]},
    {"type": "text", "name": "caption", "text": "SCORE", "fontSize": 28, "color": [50, 50, 50],
     "position": [10, 10], "rotation": 15, "opacity": 128, "scale": [2, 3]},
    {"type": "pageview", "name": "pages", "size": ["100%", 400], "children": [
      {"type": "panel", "name": "p1"}, {"type": "panel", "name": "p2"}]}
  ]},
  "animations": {"in": {"duration": 0.5, "tracks": []}}
})";

// Looks a widget up by name and casts it to the type the test expects. EXPECT_NE records a missing
// name but does not stop the test; the cast of a null pointer is null again, so a missing widget
// and one of the wrong type both end in the throw instead of a null dereference. The reference is
// good only while the layout's tree lives.
template <class T>
T& get(Widget& root, const std::string& name) {
    Node* n = findNodeByName(root, name);
    EXPECT_NE(n, nullptr) << name;
    auto* t = dynamic_cast<T*>(n);
    if (!t) throw std::runtime_error("no widget of that type: " + name);
    return *t;
}

} // namespace

TEST(UiLayout, BuildsTheTreeAgainstEachCanvasWidth) {
    // Two widths, because a value that ignored the canvas could still match the expected number at
    // one of them.
    for (const float width : {640.0f, 852.0f}) {
        SCOPED_TRACE(width);
        uitest::Rig rig;
        rig.png("start.png", 120, 60);
        rig.png("start_p.png", 120, 60);
        rig.png("title.png", 300, 90);
        rig.text("menu.json", kMenu);

        Layout layout = LayoutLoader::load("menu.json", {width, 1136}, rig.assets, rig.files, rig.log);
        ASSERT_TRUE(layout.ok()) << layout.error;
        Widget& root = *layout.root;
        // The document gives the root no size, so it fills the canvas.
        EXPECT_EQ(root.size(), (Size{width, 1136}));
        // Without a "touch" entry a panel stays off, while the start button below is on without
        // asking.
        EXPECT_FALSE(root.isTouchEnabled());
        EXPECT_TRUE(layout.animations.contains("in"));

        auto& start = get<Button>(root, "start");
        EXPECT_EQ(start.position(), (Vec2{width / 2, 300}));
        // No anchor is given for start, so this is the default, the centre.
        EXPECT_EQ(start.anchor(), (Vec2{0.5f, 0.5f}));
        EXPECT_EQ(start.size(), (Size{120, 60}));  // the normal image's size
        EXPECT_EQ(start.zOrder(), 5);
        EXPECT_TRUE(start.isTouchEnabled());
        EXPECT_EQ(start.normalTextureName(), "start.png");
        EXPECT_EQ(start.pressedTextureName(), "start_p.png");

        auto& title = get<ImageView>(root, "title");
        // "50%" is 320 or 426 across, and "top-100" is 1136 - 100 = 1036 up: y grows from the
        // bottom edge.
        EXPECT_EQ(title.position(), (Vec2{width / 2, 1036}));
        // The size stays that of the image; the scale of 0.8 is held separately and does not
        // shrink it.
        EXPECT_EQ(title.size(), (Size{300, 90}));
        EXPECT_FLOAT_EQ(title.scaleX(), 0.8f);
        EXPECT_NE(title.image(), nullptr);

        auto& help = get<Panel>(root, "help");
        EXPECT_FALSE(help.isVisible());
        // "100%-40" gives 600 or 812, and "50%" of the 1136 height gives 568.
        EXPECT_EQ(help.size(), (Size{width - 40, 568}));
        EXPECT_EQ(help.position(), (Vec2{20, 10}));
        // The document lists three colour parts; the fourth, alpha, is filled in as 255.
        EXPECT_EQ(help.backgroundColor(), (Color4{232, 216, 208, 255}));

        // Depth three: relative values resolve against the parent, not the canvas.
        auto& inner = get<Panel>(root, "inner");
        EXPECT_EQ(inner.anchor(), (Vec2{1, 1}));
        // The parent is width - 40 wide, so "right-40" is width - 80, 560 or 772, and "top" is the
        // parent's height of 568.
        EXPECT_EQ(inner.position(), (Vec2{width - 80, 568}));
        EXPECT_TRUE(inner.isTouchEnabled());
        auto& close = get<Button>(root, "close");
        EXPECT_EQ(close.tag(), 7);
        // Its parent is 100 x 50, so "right" is 100 and "50%" is 25.
        EXPECT_EQ(close.position(), (Vec2{100, 25}));
        EXPECT_FALSE(close.isTouchEnabled());
        // A missing image: Assets' log line, and a placeholder of the layout size.
        EXPECT_EQ(close.size(), (Size{80, 40}));
        EXPECT_EQ(close.normalTextureName(), "missing.png");
        EXPECT_TRUE(rig.log.contains("missing.png"));
        // One line for the whole document: an image a button does not name, such as this one's
        // pressed image, is no error.
        EXPECT_EQ(rig.errorLines(), 1u);

        auto& caption = get<Text>(root, "caption");
        EXPECT_EQ(caption.text(), "SCORE");
        EXPECT_EQ(caption.fontSize(), 28);
        EXPECT_EQ(caption.color(), (Color3{50, 50, 50}));
        EXPECT_FLOAT_EQ(caption.rotation(), 15);
        EXPECT_EQ(caption.opacity(), 128);
        // A pair sets the two scales apart, here 2 across and 3 up, whereas title gave one number.
        EXPECT_FLOAT_EQ(caption.scaleY(), 3);

        auto& pages = get<PageView>(root, "pages");
        EXPECT_EQ(pages.pageCount(), 2);
        EXPECT_EQ(pages.page(1)->name(), "p2");
        // Pages stand side by side, so the second begins one view width to the right. Both take
        // the view's size, 400 high, though the document gives them none.
        EXPECT_EQ(pages.page(1)->position(), (Vec2{width, 0}));
        EXPECT_EQ(pages.page(1)->size(), (Size{width, 400}));
    }
}

TEST(UiLayout, ADirectChildWinsOverADeeperWidgetOfTheSameName) {
    uitest::Rig rig;
    Layout layout = parseLayout(R"({"version": 1, "root": {"type": "panel", "children": [
        {"type": "panel", "name": "a", "children": [{"type": "panel", "name": "x", "tag": 1}]},
        {"type": "panel", "name": "b", "children": [{"type": "panel", "name": "x", "tag": 2}]},
        {"type": "panel", "name": "x", "tag": 3}]}})",
                                "names.json", {640, 1136}, nullptr, rig.log);
    ASSERT_TRUE(layout.ok()) << layout.error;
    // The direct child is listed last and still wins, so the search looks at a node's own children
    // before it goes down into any of them.
    EXPECT_EQ(findNodeByName(*layout.root, "x")->tag(), 3);
    // Each removal uncovers the next candidate, which shows the order of the search: tag 3, then
    // 1, then 2.
    layout.root->removeChild(findNodeByName(*layout.root, "x"));
    EXPECT_EQ(findNodeByName(*layout.root, "x")->tag(), 1);  // the earlier child's subtree
    Node* a = findNodeByName(*layout.root, "a");
    ASSERT_NE(a, nullptr);
    // Searching from a instead of the root keeps to its subtree, so the x with tag 1 is the one
    // that goes.
    a->removeChild(findNodeByName(*a, "x"));
    EXPECT_EQ(findNodeByName(*layout.root, "x")->tag(), 2);
    EXPECT_EQ(findNodeByName(*layout.root, "nothing"), nullptr);
}

TEST(UiLayout, EachFaultIsOneErrorLineNamingTheFile) {
    // A marker known by its address: the loop compares pointers, so the text in it is never read
    // as JSON.
    static const char kFifo[] = "<fifo>";
    struct Case {
        const char* label;
        const char* json;  // null: the file is missing; kFifo: a FIFO in its place
        const char* fault;
    };
    // Valid JSON apart from its depth: 70 panels around an innermost one make 71 nested widgets,
    // over the limit of 64.
    const std::string deep = [] {
        std::string s = R"({"version": 1, "root": )";
        for (int i = 0; i < 70; ++i) s += R"({"type": "panel", "children": [)";
        s += R"({"type": "panel"})";
        for (int i = 0; i < 70; ++i) s += "]}";
        return s + "}";
    }();
    // Every bracket is closed, so depth is the only ground for the expected message. At this depth
    // a parser that recursed without a limit could run out of stack.
    const std::string brackets = std::string(100000, '[') + std::string(100000, ']');
    // The rows keep pointers into deep and brackets, so both strings must outlive the table
    // unchanged. Faults within the tree are expected with their path: root.children[0].position[0]
    // is the x value of the root's first child.
    const Case cases[] = {
        {"missing file", nullptr, "not found"},
        {"a FIFO, never opened to wait on", kFifo, "not found"},
        {"not JSON", R"({"version": 1, "root": )", "not JSON"},
        {"top level not an object", "[1, 2]", "top level"},
        {"no version", R"({"root": {"type": "panel"}})", "version"},
        {"wrong version", R"({"version": 2, "root": {"type": "panel"}})", "version"},
        {"no root", R"({"version": 1})", "root"},
        {"unknown type", R"({"version": 1, "root": {"type": "slider"}})", "unknown widget type \"slider\""},
        {"type not a string", R"({"version": 1, "root": {"type": 3}})", "root.type"},
        {"bad relative value", R"({"version": 1, "root": {"type": "panel", "children": [
            {"type": "image", "position": ["rigth-40", 0]}]}})", "root.children[0].position[0]: bad relative value"},
        {"edge on the wrong axis", R"({"version": 1, "root": {"type": "panel", "position": [0, "right"]}})",
         "root.position[1]"},
        {"position not a pair", R"({"version": 1, "root": {"type": "panel", "position": [1, 2, 3]}})", "root.position"},
        {"tag not an integer", R"({"version": 1, "root": {"type": "panel", "tag": "7"}})", "root.tag"},
        {"visible not a boolean", R"({"version": 1, "root": {"type": "panel", "visible": 1}})", "root.visible"},
        {"colour out of range", R"({"version": 1, "root": {"type": "panel", "color": [0, 0, 256]}})", "root.color"},
        {"children not an array", R"({"version": 1, "root": {"type": "panel", "children": {}}})", "root.children"},
        {"page not a panel", R"({"version": 1, "root": {"type": "pageview", "children": [{"type": "image"}]}})",
         "pages of a pageview"},
        {"huge number", R"({"version": 1, "root": {"type": "panel", "rotation": 1e300}})", "root.rotation"},
        {"widgets too deep", deep.c_str(), "deeper than 64"},
        {"brackets too deep", brackets.c_str(), "nested deeper"},
        {"animation without duration", R"({"version": 1, "root": {"type": "panel"},
            "animations": {"in": {"tracks": []}}})", "animations.in"},
        {"key beyond the duration", R"({"version": 1, "root": {"type": "panel"}, "animations": {"in":
            {"duration": 1, "tracks": [{"widget": "w", "keys": [{"t": 2}]}]}}})", "animations.in.tracks[0].keys[0].t"},
        {"unknown ease", R"({"version": 1, "root": {"type": "panel"}, "animations": {"in":
            {"duration": 1, "tracks": [{"widget": "w", "keys": [{"t": 0, "ease": "bounce"}]}]}}})", "unknown ease"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        uitest::Rig rig;
        // The marker has to be tested first, since it is not null and would otherwise be written
        // out as a text file. A plain blocking open of a FIFO for reading waits for a writer; none
        // ever comes here, so a loader that tried it would hang the test.
        if (c.json == kFifo) ASSERT_EQ(::mkfifo(rig.dir.file("broken.json").c_str(), 0644), 0);
        else if (c.json) rig.text("broken.json", c.json);
        const Layout layout = LayoutLoader::load("broken.json", {640, 1136}, rig.assets, rig.files, rig.log);
        EXPECT_FALSE(layout.ok());
        // An assertion, not an expectation, because the next line reads the first entry.
        ASSERT_EQ(rig.log.captured().size(), 1u);
        const std::string& line = rig.log.captured()[0];
        EXPECT_NE(line.find("[error] LayoutLoader: broken.json: "), std::string::npos) << line;
        EXPECT_NE(line.find(c.fault), std::string::npos) << line;
        // The caller gets the same text as the log, only without the level in front.
        EXPECT_EQ(line, "[error] " + layout.error);
    }
}

TEST(UiLayout, ALayoutWithoutAnimationsOrImagesIsValidWithoutAssets) {
    uitest::Rig rig;
    // With null assets the image names are not looked up, so bg.png and b.png cause no error line
    // although neither exists. The size stands beside the root instead of inside it, and its "50%"
    // is taken from the canvas: 640 / 2 = 320.
    const Layout layout = parseLayout(
        R"({"version": 1, "size": ["50%", 100], "root": {"type": "panel", "image": "bg.png", "children": [
            {"type": "button", "name": "b", "normal": "b.png"}]}})",
        "plain.json", {640, 1136}, nullptr, rig.log);
    ASSERT_TRUE(layout.ok()) << layout.error;
    EXPECT_TRUE(layout.animations.empty());
    EXPECT_EQ(layout.root->size(), (Size{320, 100}));  // the top-level size
    EXPECT_TRUE(rig.log.captured().empty());
}

TEST(UiLayout, TheDocumentedExampleBuilds) {
    // The example is read from the document itself, so a change there that the parser refuses
    // fails here.
    const std::string doc = testutil::readText(std::string(TILVANE_SOURCE_DIR) + "/docs/layout-format.md");
    const auto example = doc.find("## Example");
    ASSERT_NE(example, std::string::npos);
    // Starting at the heading passes over any JSON block that comes earlier in the document.
    const auto open = doc.find("```json\n", example);
    // The opening fence with its newline is 8 characters long. Searching from behind it finds the
    // closing fence, and the text cut out below holds neither.
    const auto close = doc.find("```", open + 8);
    ASSERT_NE(close, std::string::npos);
    uitest::Rig rig;
    const Layout layout = parseLayout(doc.substr(open + 8, close - open - 8), "example.json", {852, 1136}, nullptr,
                                      rig.log);
    ASSERT_TRUE(layout.ok()) << layout.error;
    EXPECT_EQ(layout.animations.size(), 2u);
    // These expected values follow the example, so they have to change along with it.
    EXPECT_EQ(findNodeByName(*layout.root, "Icon_StMail")->position(), (Vec2{762, 140}));
}
