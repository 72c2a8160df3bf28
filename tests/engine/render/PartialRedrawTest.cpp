// Partial redraw: a renderer that draws each frame only where it changed must leave the same
// pixels as one that draws every frame whole, after every kind of change, at the frame's own
// size and scaled (linear filtering, letterbox bars).
#include "engine/core/ColorRect.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/render/Font.h"
#include "engine/render/FrameMapping.h"
#include "engine/render/ImageImpl.h"
#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A software renderer on a surface of its own.
class Target {
public:
    Target(int w, int h, bool partial) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<SdlRenderer>(sdl_);
        renderer_->setMapping(FrameMapping::letterboxed(640, 1136, w, h));
        renderer_->setPartialRedraw(partial);
    }
    ~Target() {
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    SdlRenderer& renderer() { return *renderer_; }
    // The first pixel (row, column) where the two differ, or an empty string.
    std::string differenceFrom(const Target& o) const {
        for (int y = 0; y < surface_->h; ++y) {
            const auto* a = static_cast<const Uint32*>(surface_->pixels) + y * surface_->pitch / 4;
            const auto* b = static_cast<const Uint32*>(o.surface_->pixels) + y * o.surface_->pitch / 4;
            for (int x = 0; x < surface_->w; ++x)
                if (a[x] != b[x]) return "pixel " + std::to_string(x) + "," + std::to_string(y);
        }
        return {};
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

// A picture with a gradient, a hard corner and a soft alpha edge (unless opaque), so that
// scaling, filtering, flipping and turning all show; an opaque one hides what lies below it.
std::shared_ptr<Image> picture(int w, int h, std::uint8_t hue, bool opaque = false) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<std::uint8_t>(x * 255 / w);
            p[1] = hue;
            p[2] = static_cast<std::uint8_t>(y * 255 / h);
            p[3] = opaque || (x < w / 4 && y < h / 4) ? 255 : static_cast<std::uint8_t>(255 - y * 200 / h);
        }
    return imageFromSurface(s);
}

// Random changes of every kind that shows, to a small tree.
class Changes {
public:
    Changes(Scene& scene, std::uint32_t seed, bool covered) : scene_(scene), rng_(seed) {
        if (covered) scene_.addChild(std::make_unique<ColorRect>(Color4{40, 60, 80, 255}, Size{640, 1136}), -10);
        pictures_ = {picture(64, 48, 30), picture(100, 100, 200), picture(17, 33, 120), picture(150, 110, 60, true)};
        font_ = Font::open("Liberation Sans", 28, log_);
        for (int i = 0; i < 12; ++i) add();
    }

    void step() {
        if (nodes_.empty() || pick(10) == 0) {
            add();
            return;
        }
        Node* n = nodes_[pick(nodes_.size())];
        switch (pick(11)) {
        case 0: n->setPosition(coord(640), coord(1136)); break;
        case 1: n->setPosition(n->position() + Vec2{float(pick(7)) - 3, float(pick(7)) - 3}); break;
        case 2: n->setScale(0.5f + float(pick(8)) / 4, 0.5f + float(pick(8)) / 4); break;
        case 3: n->setRotation(float(pick(4)) * 90 + (pick(3) == 0 ? 30.0f : 0.0f)); break;
        case 4: n->setColor({std::uint8_t(pick(256)), std::uint8_t(pick(256)), 255}); break;
        case 5: n->setOpacity(std::uint8_t(pick(256))); break;
        case 6: n->setVisible(!n->isVisible()); break;
        case 7: n->setZOrder(int(pick(5))); break;
        case 8: n->setScale(-n->scaleX(), n->scaleY()); break;
        case 9:
            if (auto* s = dynamic_cast<Sprite*>(n)) s->setImage(pictures_[pick(pictures_.size())]);
            else if (auto* l = dynamic_cast<Label*>(n)) l->setText("score " + std::to_string(pick(1000)));
            break;
        default:
            if (!n->children().empty()) break;  // only leaves go, so that no pointer dangles
            std::erase(nodes_, n);
            n->removeFromParent();
            scene_.releaseDeferred();
            break;
        }
    }

private:
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    float coord(int extent) { return float(pick(std::size_t(extent) + 100)) - 50; }
    void add() {
        std::unique_ptr<Node> n;
        switch (pick(3)) {
        case 0: n = std::make_unique<ColorRect>(Color4{200, 30, 90, std::uint8_t(pick(2) ? 255 : 120)}, Size{90, 40}); break;
        case 1: n = std::make_unique<Sprite>(pictures_[pick(pictures_.size())]); break;
        default: n = std::make_unique<Label>(font_, "chain x" + std::to_string(pick(9))); break;
        }
        n->setAnchor({0.5f, 0.5f});
        n->setPosition(coord(640), coord(1136));
        Node* parent = nodes_.empty() || pick(3) ? static_cast<Node*>(&scene_) : nodes_[pick(nodes_.size())];
        nodes_.push_back(parent->addChild(std::move(n), int(pick(5))));
    }

    Scene& scene_;
    std::mt19937 rng_;
    Log log_;
    std::vector<std::shared_ptr<Image>> pictures_;
    std::shared_ptr<Font> font_;
    std::vector<Node*> nodes_;
};

TEST(RenderPartialRedraw, EveryKindOfChangeLeavesThePixelsOfAWholeRedraw) {
    const struct {
        const char* what;
        int w, h;
        bool covered;
    } cases[] = {
        {"the frame's size, an opaque background", 640, 1136, true},
        {"the frame's size over the clear", 640, 1136, false},
        {"scaled down, letterboxed", 500, 1000, true},
        {"scaled up, letterboxed, over the clear", 900, 1300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene({640, 1136});
        Changes changes(scene, 11, c.covered);
        Target partial(c.w, c.h, true), whole(c.w, c.h, false);
        const Color4 clear{10, 20, 30, 255};
        for (int frame = 0; frame < 250; ++frame) {
            partial.renderer().drawFrame(scene, clear);
            whole.renderer().drawFrame(scene, clear);
            const std::string diff = partial.differenceFrom(whole);
            ASSERT_EQ(diff, "") << "frame " << frame;
            changes.step();
        }
    }
}

// A picture drawn at the same scale frame after frame is drawn from a copy scaled once; its
// pixels are those SDL scales for each copy, tinted, faded, flipped and opaque alike.
TEST(RenderPartialRedraw, PicturesScaledOnceDrawTheSamePixelsAsScaledEachTime) {
    Scene scene({640, 1136});
    scene.addChild(std::make_unique<ColorRect>(Color4{40, 60, 80, 255}, Size{640, 1136}), -10);
    SDL_Surface* solid = SDL_CreateRGBSurfaceWithFormat(0, 120, 80, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(solid, nullptr, SDL_MapRGBA(solid->format, 200, 90, 40, 255));
    const std::shared_ptr<Image> pictures[] = {picture(64, 48, 30), picture(100, 100, 200), imageFromSurface(solid)};
    const struct {
        float sx, sy;
        Color3 tint;
        std::uint8_t opacity;
    } draws[] = {
        {0.83f, 0.83f, {255, 255, 255}, 255}, {1.37f, 0.9f, {255, 255, 255}, 255},
        {-0.88f, 0.88f, {120, 200, 255}, 255}, {0.7f, 1.3f, {255, 255, 255}, 140},
    };
    float y = 100;
    for (const auto& d : draws) {
        float x = 100;
        for (const auto& p : pictures) {
            auto* s = scene.addChild(std::make_unique<Sprite>(p), 0);
            s->setPosition(x, y);
            s->setScale(d.sx, d.sy);
            s->setColor(d.tint);
            s->setOpacity(d.opacity);
            x += 180;
        }
        y += 230;
    }
    const Color4 clear{10, 20, 30, 255};
    Target scaledEachTime(640, 1136, false), scaledOnce(640, 1136, false);
    scaledEachTime.renderer().drawFrame(scene, clear);
    for (std::uint64_t frame = 0; frame <= SdlRenderer::kSteadyScaleFrames; ++frame) scaledOnce.renderer().drawFrame(scene, clear);
    EXPECT_EQ(scaledOnce.renderer().steadyCopyCount(), std::size(draws) * std::size(pictures));
    EXPECT_EQ(scaledOnce.differenceFrom(scaledEachTime), "");
}

// Blocks: an opaque fill with a picture of its own size on it, as the board draws them.
Node* addBlock(Scene& scene, Color4 color, const std::shared_ptr<Image>& edge, Vec2 at) {
    auto* block = scene.addChild(std::make_unique<ColorRect>(color, Size{106, 69}));
    block->setAnchor({0.5f, 0.5f});
    block->setPosition(at.x, at.y);
    auto* s = block->addChild(std::make_unique<Sprite>(edge));
    s->setAnchor({0, 0});
    s->setScale(106.0f / 120, 69.0f / 80);
    return block;
}

// A block drawn the same way frame after frame is drawn from its fill and picture composed
// once (one texture for each colour), with the pixels of the two drawn each time.
TEST(RenderPartialRedraw, BlocksComposedOnceDrawTheSamePixelsAsDrawnEachTime) {
    Scene scene({640, 1136});
    scene.addChild(std::make_unique<ColorRect>(Color4{40, 60, 80, 255}, Size{640, 1136}), -10);
    const std::shared_ptr<Image> edge = picture(120, 80, 250);
    const Color4 colors[] = {{0, 153, 204, 255}, {107, 221, 255, 255}, {230, 40, 40, 255}};
    for (int i = 0; i < 9; ++i) addBlock(scene, colors[i % 3], edge, {120.5f + 130 * (i % 4), 200.25f + 90 * i});
    const Color4 clear{10, 20, 30, 255};
    Target eachTime(640, 1136, false), once(640, 1136, false);
    eachTime.renderer().drawFrame(scene, clear);
    // The picture is scaled once first, then composed once over each colour.
    for (std::uint64_t frame = 0; frame <= 2 * SdlRenderer::kSteadyScaleFrames; ++frame) once.renderer().drawFrame(scene, clear);
    EXPECT_EQ(once.renderer().steadyCopyCount(), 1 + std::size(colors));
    EXPECT_EQ(once.differenceFrom(eachTime), "");
}

// Blocks spinning away (a quarter turn a second and more, turned copies on the software
// path, composed once steady) leave no trace where they were.
TEST(RenderPartialRedraw, SpinningBlocksLeaveThePixelsOfAWholeRedraw) {
    Scene scene({640, 1136});
    scene.addChild(std::make_unique<ColorRect>(Color4{40, 60, 80, 255}, Size{640, 1136}), -10);
    const std::shared_ptr<Image> edge = picture(120, 80, 250);
    Node* blocks[] = {addBlock(scene, {0, 153, 204, 255}, edge, {200.3f, 300.6f}),
                      addBlock(scene, {230, 40, 40, 255}, edge, {420.8f, 700.1f})};
    const Color4 clear{10, 20, 30, 255};
    Target partial(640, 1136, true), whole(640, 1136, false);
    for (int frame = 0; frame < 80; ++frame) {
        partial.renderer().drawFrame(scene, clear);
        whole.renderer().drawFrame(scene, clear);
        ASSERT_EQ(partial.differenceFrom(whole), "") << "frame " << frame;
        for (Node* b : blocks) {
            b->setRotation(b->rotation() + 7.3f);
            b->setPosition(b->position() + Vec2{2.7f, -1.9f});
        }
    }
}

TEST(RenderPartialRedraw, AnUnchangedFrameDrawsNothingAndASmallMoveLittle) {
    Scene scene({640, 1136});
    scene.addChild(std::make_unique<ColorRect>(Color4{40, 60, 80, 255}, Size{640, 1136}));
    auto* block = scene.addChild(std::make_unique<ColorRect>(Color4{200, 30, 90, 255}, Size{80, 80}));
    Target partial(640, 1136, true);
    SdlRenderer& r = partial.renderer();
    r.drawFrame(scene, {});
    EXPECT_TRUE(r.lastFrameWhole());  // the first frame has nothing to keep
    r.drawFrame(scene, {});
    EXPECT_FALSE(r.lastFrameWhole());
    EXPECT_EQ(r.lastFramePixels(), 0);
    EXPECT_TRUE(r.lastDamage().empty());
    block->setPosition(0, 4);
    r.drawFrame(scene, {});
    ASSERT_EQ(r.lastDamage().size(), 1u);  // old and new box touch: one rectangle
    EXPECT_EQ(r.lastFramePixels(), 80 * 84);
    r.invalidate();
    r.drawFrame(scene, {});
    EXPECT_TRUE(r.lastFrameWhole());
}

// How far a frame moved, for the loop's pacing: the farthest edge of a drawing that changed,
// whatever else changed about it; nothing when the frame was drawn whole.
TEST(RenderPartialRedraw, AFramesMoveIsTheFarthestAnEdgeOfAChangedDrawingMoved) {
    Scene scene({640, 1136});
    auto* back = scene.addChild(std::make_unique<ColorRect>(Color4{40, 60, 80, 255}, Size{640, 1136}));
    auto* a = scene.addChild(std::make_unique<ColorRect>(Color4{200, 30, 90, 255}, Size{80, 80}));
    auto* b = scene.addChild(std::make_unique<ColorRect>(Color4{20, 130, 90, 255}, Size{80, 80}));
    auto* s = scene.addChild(std::make_unique<Sprite>(picture(100, 60, 30)));
    a->setPosition(100, 100);
    b->setAnchor({0, 1});  // its top-left corner stays: only its far edges move when it grows
    b->setPosition(300, 180);
    s->setPosition(300, 600);
    Node* added = nullptr;
    const struct {
        const char* what;
        std::function<void()> change;
        std::optional<int> moved;
    } cases[] = {
        {"nothing", [] {}, 0},
        {"one drawing down 4 points", [&] { a->setPosition(100, 96); }, 4},
        {"one across 3, another up 7", [&] { a->setPosition(103, 96); b->setPosition(300, 187); }, 7},
        {"a new colour only", [&] { a->setColor({10, 10, 10}); }, 0},
        {"a new look only", [&] { s->setOpacity(128); }, 0},
        {"grown by a tenth from its top-left corner", [&] { b->setScale(1.1f, 1.1f); }, 8},
        {"a drawing added", [&] { added = scene.addChild(std::make_unique<ColorRect>(Color4{1, 2, 3, 255}, Size{20, 20})); }, 0},
        {"a drawing gone", [&] { added->removeFromParent(); scene.releaseDeferred(); }, 0},
        {"most of the frame anew: drawn whole", [&] { back->setColor({90, 90, 90}); }, std::nullopt},
    };
    Target partial(640, 1136, true);
    SdlRenderer& r = partial.renderer();
    r.drawFrame(scene, {});
    EXPECT_EQ(r.lastFrameMovedPixels(), std::nullopt);  // the first frame is drawn whole
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        r.drawFrame(scene, {});
        EXPECT_EQ(r.lastFrameMovedPixels(), c.moved);
    }
}

} // namespace
