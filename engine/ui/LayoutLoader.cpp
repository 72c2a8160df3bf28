/*
 * Turns layout text into a widget tree and a map of timelines. load and loadAnimations read a file
 * first, parseLayout starts from text, and all three go through parseDocument, which checks the
 * text, parses it and, unless only animations are wanted, hands the root to Builder. Builder reads
 * a widget's fields, creates it, settles its size and only then builds its children, whose
 * relative values resolve against that size. One JsonFields object serves the whole run, so the
 * first fault ends it and becomes the logged line.
 */
#include "engine/ui/LayoutLoader.h"

#include "engine/platform/Files.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/JsonFields.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/TimelineParser.h"

namespace engine {
namespace {

using Json = JsonFields::Json;

// Bounds of outside input.
constexpr std::size_t kMaxFileBytes = 8u << 20;
constexpr int kMaxJsonNesting = 200;  // brackets, checked before parsing
// The root counts as level 1, so 64 levels pass and the 65th is refused.
constexpr int kMaxWidgetDepth = 64;
constexpr std::size_t kMaxWidgets = 20000;
constexpr std::size_t kMaxChildren = 10000;
constexpr std::size_t kMaxAnimations = 256;
constexpr std::size_t kMaxName = 256;
constexpr std::size_t kMaxText = 4096;
constexpr std::size_t kMaxFileName = 512;

enum class Kind { Panel, Image, Button, Text, PageView };

std::optional<Kind> kindOf(const std::string& type) {
    if (type == "panel") return Kind::Panel;
    if (type == "image") return Kind::Image;
    if (type == "button") return Kind::Button;
    if (type == "text") return Kind::Text;
    if (type == "pageview") return Kind::PageView;
    return std::nullopt;
}

// Builds widgets depth-first, stopping at the first fault.
class Builder {
public:
    Builder(JsonFields& f, Assets* assets) : f_(f), assets_(assets) {}

    std::unique_ptr<Widget> build(const Json& v, const std::string& path, Size parent, int depth,
                                  const std::array<RelativeValue, 2>& defaultSize);

private:
    // Records the fault and supplies the null that build returns, so a null widget means f_ holds
    // the reason.
    std::unique_ptr<Widget> bad(const std::string& path, const std::string& what) {
        f_.fail(path, what);
        return nullptr;
    }
    bool children(const Json& v, const std::string& path, Kind kind, Widget& w, int depth);

    JsonFields& f_;
    Assets* assets_;
    // Widgets begun so far over the whole tree, not per parent.
    std::size_t count_ = 0;
};

std::unique_ptr<Widget> Builder::build(const Json& v, const std::string& path, Size parent, int depth,
                                       const std::array<RelativeValue, 2>& defaultSize) {
    if (depth > kMaxWidgetDepth) return bad(path, "widgets nested deeper than " + std::to_string(kMaxWidgetDepth));
    if (!v.is_object()) return bad(path, "a widget must be an object");
    if (++count_ > kMaxWidgets) return bad(path, "more than " + std::to_string(kMaxWidgets) + " widgets");
    if (!JsonFields::find(v, "type")) return bad(path, "missing \"type\"");
    std::string type;
    if (!f_.text(v, "type", path, 32, type)) return nullptr;
    const auto kind = kindOf(type);
    if (!kind) return bad(path + ".type", "unknown widget type " + JsonFields::quote(type));

    // Read and check every field first.
    std::string name, image, normal, pressed, disabled, text, font = "Arial";
    // These defaults stand when a key is absent, because the reads then leave their output alone.
    int tag = kNoTag, z = 0, fontSize = 24;
    bool visible = true, touch = (*kind == Kind::Button || *kind == Kind::PageView);
    float rotation = 0, opacity = 255;
    const bool sizedByContent = *kind == Kind::Image || *kind == Kind::Button || *kind == Kind::Text;
    Vec2 anchor = sizedByContent ? Vec2{0.5f, 0.5f} : Vec2{0, 0};
    Vec2 scale{1, 1};
    std::array<RelativeValue, 2> position{}, size = defaultSize;
    Color4 color;
    // Left unset here: each is written by its read, and a chain that stops early returns before
    // they are used.
    bool hasPosition, hasSize, hasAnchor, hasScale, hasColor, hasAlpha;
    // The chain stops at the first bad field, so its order decides which of several faults is
    // reported.
    const bool ok =
        f_.text(v, "name", path, kMaxName, name) && f_.integer(v, "tag", path, -2147483647, 2147483647, tag) &&
        f_.relativePair(v, "position", path, RelativeKind::Coordinate, position, hasPosition) &&
        f_.pair(v, "anchor", path, -10, 10, anchor, hasAnchor) &&
        f_.relativePair(v, "size", path, RelativeKind::Length, size, hasSize) &&
        f_.scale(v, "scale", path, scale, hasScale) &&
        f_.number(v, "rotation", path, -kMaxLayoutPoints, kMaxLayoutPoints, rotation) &&
        f_.integer(v, "z", path, -1000000, 1000000, z) && f_.boolean(v, "visible", path, visible) &&
        f_.boolean(v, "touch", path, touch) && f_.text(v, "image", path, kMaxFileName, image) &&
        f_.text(v, "normal", path, kMaxFileName, normal) && f_.text(v, "pressed", path, kMaxFileName, pressed) &&
        f_.text(v, "disabled", path, kMaxFileName, disabled) && f_.text(v, "text", path, kMaxText, text) &&
        f_.text(v, "font", path, kMaxName, font) && f_.integer(v, "fontSize", path, 1, 512, fontSize) &&
        f_.color(v, "color", path, color, hasColor, hasAlpha) && f_.number(v, "opacity", path, 0, 255, opacity);
    if (!ok) return nullptr;

    const Size resolved{size[0].resolve(parent.width), size[1].resolve(parent.height)};
    // Images, buttons and texts without a "size" do not use the default size, so it is not checked
    // for them.
    const bool explicitSize = hasSize || !sizedByContent;
    if (explicitSize && (resolved.width < 0 || resolved.height < 0))
        return bad(path + ".size", "size resolves to a negative length");

    std::unique_ptr<Widget> w;
    switch (*kind) {
    case Kind::Panel: {
        auto p = std::make_unique<Panel>(assets_);
        if (hasColor) p->setBackgroundColor(color);
        if (!image.empty()) p->setBackgroundImage(image);
        w = std::move(p);
        break;
    }
    case Kind::PageView: {
        auto p = std::make_unique<PageView>();
        w = std::move(p);
        break;
    }
    case Kind::Image: {
        auto p = std::make_unique<ImageView>(assets_);
        // Set before loading, which would otherwise replace the layout size with the image's own.
        p->setKeepSize(hasSize);
        if (hasSize) p->setSize(resolved);
        p->loadTexture(image);
        w = std::move(p);
        break;
    }
    case Kind::Button: {
        auto p = std::make_unique<Button>(assets_);
        p->setKeepSize(hasSize);
        if (hasSize) p->setSize(resolved);
        p->loadTextures(normal, pressed, disabled);
        if (!text.empty()) {
            // Font first: the title is still empty, so this call renders nothing and setTitleText
            // renders once in the right font. The other order would first render the text in Arial
            // 24.
            p->setTitleFont(font, fontSize);
            p->setTitleText(text);
        }
        w = std::move(p);
        break;
    }
    case Kind::Text: {
        auto p = std::make_unique<Text>(assets_);
        p->setFont(font, fontSize);
        p->setText(text);
        if (hasColor) p->setTextColor(color.rgb());
        w = std::move(p);
        break;
    }
    }
    // Must come before children(), which passes w.size() on as the parent size: a child half as
    // wide as a 400-point panel needs that 400 to resolve to 200.
    if (!sizedByContent) w->setSize(resolved);
    // On widgets other than panels the colour tints; its alpha stands in for a missing opacity.
    if (hasColor && *kind != Kind::Panel) {
        w->setColor(color.rgb());
        // With [255, 0, 0, 128] and no "opacity" the widget gets opacity 128; an "opacity" in the
        // file wins over it.
        if (hasAlpha && !JsonFields::find(v, "opacity")) opacity = color.a;
    }
    w->setReferenceSize(parent);
    w->setName(name);
    w->setTag(tag);
    w->setZOrder(z);
    w->setAnchor(anchor);
    w->setPosition(position[0].resolve(parent.width), position[1].resolve(parent.height));
    w->setScale(scale.x, scale.y);
    w->setRotation(rotation);
    // Adding 0.5 rounds to the nearest: 127.6 becomes 128. The read allowed at most 255, and 255.5
    // is cut to 255, so the byte cannot overflow.
    w->setOpacity(static_cast<std::uint8_t>(opacity + 0.5f));
    w->setVisible(visible);
    w->setTouchEnabled(touch);
    // On a fault further down, w is destroyed here with the children it already took, so no
    // partial tree gets out.
    if (!children(v, path, *kind, *w, depth)) return nullptr;
    return w;
}

bool Builder::children(const Json& v, const std::string& path, Kind kind, Widget& w, int depth) {
    const Json* list = JsonFields::find(v, "children");
    if (!list) return true;
    const std::string cp = path + ".children";
    if (!list->is_array()) return f_.fail(cp, "expected an array");
    if (list->size() > kMaxChildren) return f_.fail(cp, "more than " + std::to_string(kMaxChildren) + " children");
    // Default size passed to the children; it matters only for panels and page views, the kinds
    // not sized by content.
    const std::array<RelativeValue, 2> full{RelativeValue{1, 0}, RelativeValue{1, 0}};
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& cv = (*list)[i];
        const std::string p = cp + "[" + std::to_string(i) + "]";
        if (kind == Kind::PageView) {
            const Json* t = JsonFields::find(cv, "type");
            // A value that is no object is let through, so that build reports it as such.
            if (cv.is_object() && !(t && t->is_string() && *t == "panel"))
                return f_.fail(p, "the pages of a pageview must be panels");
        }
        auto child = build(cv, p, w.size(), depth + 1, full);
        if (!child) return false;
        if (kind == Kind::PageView) {
            // The cast holds because the test above let only "panel" objects through and build
            // makes a Panel for that type. release() gives up ownership and page takes it over at
            // once.
            std::unique_ptr<Panel> page(static_cast<Panel*>(child.release()));
            static_cast<PageView&>(w).addPage(std::move(page));
        } else {
            // Read before the move: arguments may be evaluated in any order, so child could
            // already be empty inside the call.
            const int z = child->zOrder();
            w.addChild(std::move(child), z);
        }
    }
    return true;
}

// What the top level holds: the root (when built) and the animations.
struct Document {
    std::unique_ptr<Widget> root;
    std::map<std::string, Timeline> animations;
};

bool parseDocument(const std::string& text, Size canvas, Assets* assets, bool buildRoot, JsonFields& f,
                   Document& out) {
    if (text.size() > kMaxFileBytes) return f.fail("", "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
    if (jsonNestsDeeperThan(text, kMaxJsonNesting))
        return f.fail("", "nested deeper than " + std::to_string(kMaxJsonNesting) + " levels");
    // The last argument turns exceptions off; bad text then gives a discarded value, tested next.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return f.fail("", "not JSON");
    if (!doc.is_object()) return f.fail("", "the top level must be an object");
    // integer() accepts an absent key and would leave version at 0, which would then be reported
    // as an unsupported version.
    if (!JsonFields::find(doc, "version")) return f.fail("", "missing \"version\"");
    int version = 0;
    if (!f.integer(doc, "version", "", 0, 1000000, version)) return false;
    if (version != 1) return f.fail("version", "unsupported version " + std::to_string(version));
    // Default size for the root, resolved against the canvas. The document's "size" replaces it,
    // and the root's own "size" replaces both.
    std::array<RelativeValue, 2> size{RelativeValue{1, 0}, RelativeValue{1, 0}};
    bool hasSize = false;
    if (!f.relativePair(doc, "size", "", RelativeKind::Length, size, hasSize)) return false;
    const Json* root = JsonFields::find(doc, "root");
    if (!root) return f.fail("", "missing \"root\"");
    if (buildRoot) {
        Builder b(f, assets);
        out.root = b.build(*root, "root", canvas, 1, size);
        if (!out.root) return false;
    } else if (!root->is_object()) {
        // Without building, only this much of the root is checked, so faults inside its widgets do
        // not keep the animations from being read.
        return f.fail("root", "a widget must be an object");
    }
    const Json* anims = JsonFields::find(doc, "animations");
    if (!anims) return true;
    if (!anims->is_object()) return f.fail("animations", "expected an object");
    if (anims->size() > kMaxAnimations)
        return f.fail("animations", "more than " + std::to_string(kMaxAnimations) + " animations");
    for (const auto& [name, value] : anims->items()) {
        const std::string key = name;
        if (key.size() > kMaxName) return f.fail("animations", "animation name longer than 256 bytes");
        auto tl = parseTimeline(value, "animations." + key, f);
        if (!tl) return false;
        out.animations.emplace(key, std::move(*tl));
    }
    return true;
}

std::string errorLine(const std::string& file, const std::string& fault) {
    return "LayoutLoader: " + file + ": " + fault;
}

// Reads the file through the search paths; nullopt after the error line.
std::optional<std::string> readLayoutFile(const std::string& fileName, const Files& files, Log& log,
                                          std::string& error) {
    const auto path = files.fullPath(fileName);
    // A successful read returns from the middle branch, so the log call below runs only for the
    // two failures.
    if (!path) error = errorLine(fileName, "file not found in the search paths");
    else if (auto text = files.readFile(*path)) return text;
    else error = errorLine(fileName, "cannot be read: " + *path);
    log.error(error);
    return std::nullopt;
}

} // namespace

Layout parseLayout(const std::string& json, const std::string& fileNameForErrors, Size canvas, Assets* assets,
                   Log& log) {
    JsonFields f;
    Document doc;
    Layout out;
    // Animations are read after the tree is built, so a fault in them also discards the finished
    // tree: it dies with doc, and out carries only the error.
    if (!parseDocument(json, canvas, assets, true, f, doc)) {
        out.error = errorLine(fileNameForErrors, f.fault());
        log.error(out.error);
        return out;
    }
    out.root = std::move(doc.root);
    out.animations = std::move(doc.animations);
    return out;
}

Layout LayoutLoader::load(const std::string& fileName, Size canvas, Assets& assets, const Files& files, Log& log) {
    Layout out;
    const auto text = readLayoutFile(fileName, files, log, out.error);
    if (!text) return out;
    return parseLayout(*text, fileName, canvas, &assets, log);
}

std::optional<std::map<std::string, Timeline>> LayoutLoader::loadAnimations(const std::string& fileName,
                                                                            const Files& files, Log& log) {
    std::string error;
    const auto text = readLayoutFile(fileName, files, log, error);
    if (!text) return std::nullopt;
    JsonFields f;
    Document doc;
    // No widgets are built, so an empty canvas and null Assets are enough.
    if (!parseDocument(*text, {}, nullptr, false, f, doc)) {
        log.error(errorLine(fileName, f.fault()));
        return std::nullopt;
    }
    // A member is not moved implicitly on return; without std::move the whole map would be copied
    // into the optional.
    return std::move(doc.animations);
}

} // namespace engine
