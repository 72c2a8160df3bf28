#pragma once
// SdlRenderer: the Renderer on an SDL_Renderer (a window's or an off-screen surface's).
//
// It maps canvas points to the target's pixels through a FrameMapping and keeps its own
// textures, one per Image id, created on first use. A frame's drawing is queued as SDL calls
// and run at endFrame, from the last opaque fill that covers the whole visible area on: what
// lies under such a fill (a screen's dimmed backdrop under its opaque background, the clear)
// would be painted over pixel for pixel, and on the software path a full-frame blend costs
// more than the rest of a frame together. A wholly transparent picture draws nothing and gets
// no texture. Images are immutable and their ids are never reused, so a cached texture is
// never stale; one that no frame has drawn for kTextureKeepFrames frames is destroyed (the
// Image may be gone), which keeps the cache bounded by what recent frames showed. The SDL_Renderer is observed, not owned, and must
// outlive this object (textures are destroyed here, before it).
//
// With partial redraw on (a target that keeps its pixels between frames), a frame's calls are
// compared with the last frame's: each call that is new, gone or drawn differently marks its
// old and new pixel box, and only those boxes are drawn again, each clipped to itself, with
// every call that meets it. Calls that SDL would draw differently when clipped (scaled,
// flipped or turned copies, textured or turned quads) make their box whole part of the
// region. A frame that changes its mapping, clear or cover, or whose boxes would cover more
// than half of it, is drawn whole. Pixels are those of a whole redraw.
#include "engine/render/DamageRegion.h"
#include "engine/render/FrameMapping.h"
#include "engine/render/Image.h"
#include "engine/render/PixelGeometry.h"
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {

class SdlRenderer : public Renderer {
public:
    static constexpr std::uint64_t kTextureKeepFrames = 60;
    // A picture drawn at one scaled size, or over one opaque fill of its rectangle, for this
    // many frames in a row is scaled or composed once (a size that holds for fewer, e.g. a
    // pulsing button's, is scaled by SDL each time); such a copy goes once no frame has drawn
    // it for as many frames.
    static constexpr std::uint64_t kSteadyScaleFrames = 8;

    explicit SdlRenderer(SDL_Renderer* target);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void setMapping(const FrameMapping& m) { mapping_ = m; }
    const FrameMapping& mapping() const { return mapping_; }

    // Starts a frame: black outside the mapped area, `clear` inside it, drawing clipped to it;
    // textures unused for too long are released. Drawing is queued until endFrame.
    void beginFrame(Color4 clear);
    // Runs the frame's queued drawing on the target (before reading or presenting it).
    void endFrame();
    // Draws a whole tree as one frame: beginFrame, drawTree (of `under` first, when given),
    // endFrame.
    void drawFrame(const Node& root, Color4 clear, const Node* under = nullptr);

    void fillRect(const Affine& world, Size size, Color4 color) override;
    void drawImage(const Image& image, const Affine& world, Size size, Color3 tint,
                   std::uint8_t alpha) override;
    float pixelsPerPoint() const override { return mapping_.height() / mapping_.canvas().height; }

    // Turns partial redraw on or off; the next frame is drawn whole.
    void setPartialRedraw(bool on);
    // The next frame is drawn whole (the target lost its pixels).
    void invalidate() { prev_.clear(); prevFirst_ = 0; prevValid_ = false; }
    // Whether the last frame was drawn whole, and else the rectangles drawn anew (none when
    // nothing changed).
    bool lastFrameWhole() const { return lastWhole_; }
    const std::vector<SDL_Rect>& lastDamage() const { return damage_.rects(); }
    // Pixels the last frame drew anew (the visible area when it was drawn whole).
    std::int64_t lastFramePixels() const { return lastPixels_; }
    // How fast the last frame changed: the farthest an edge of a call drawn in both frames
    // moved since the frame before, in pixels along x or y (0 when calls only changed their
    // look, appeared or went); none when the frame was drawn whole.
    std::optional<int> lastFrameMovedPixels() const { return lastWhole_ ? std::nullopt : std::optional(largestMove_); }

    // Destroys every texture (after the device lost them); they are re-created on next use.
    void dropTextures();
    std::size_t textureCount() const { return textures_.size(); }
    std::size_t steadyCopyCount() const { return steadyCopies_.size(); }
    // Of the last frame's queued calls, how many reached SDL and how many were hidden.
    std::size_t lastFrameCalls() const { return lastCalls_; }
    std::size_t lastFrameHidden() const { return lastHidden_; }
    // Whether an opaque fill covered everything that showed of the last frame.
    bool lastFrameCovered() const { return lastCovered_; }

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;  // none for a wholly transparent picture
        int w = 0, h = 0;
        std::uint64_t lastFrame = 0;
        Color3 tint;          // the colour and alpha modulation last set on it
        std::uint8_t alpha = 255;
        bool opaque = false;  // every pixel opaque: an unfaded copy needs no blending
        int blend = SDL_BLENDMODE_BLEND;  // the blend mode last set on it
    };
    // A picture at one drawn size, e.g. a block picture drawn smaller than it was made, and
    // the opaque colour it is composed over (none when under.a is 0), e.g. a block's.
    struct CopyKey {
        std::uint64_t image;
        int w, h;
        Color4 under{0, 0, 0, 0};
        bool operator==(const CopyKey&) const = default;
    };
    struct CopyKeyHash {
        std::size_t operator()(const CopyKey& k) const {
            const std::uint64_t under = static_cast<std::uint64_t>(k.under.r) << 24 | k.under.g << 16 | k.under.b << 8 | k.under.a;
            const std::uint64_t size = static_cast<std::uint64_t>(static_cast<std::uint16_t>(k.w)) << 48 |
                                       static_cast<std::uint64_t>(static_cast<std::uint16_t>(k.h)) << 32;
            return std::hash<std::uint64_t>()(k.image) ^ std::hash<std::uint64_t>()(size | under);
        }
    };
    // One queued SDL call.
    struct Op {
        enum class Kind { Fill, FillQuad, Copy, CopyEx, CopyTurned, Quad } kind = Kind::Fill;
        CachedTexture* texture = nullptr;  // the copies and textured quads
        std::uint64_t image = 0;           // the id of the texture's image
        SDL_Rect box{};                    // the pixels it may touch
        bool clipSafe = false;             // clipped, it draws the same pixels
        Color4 color;                      // draw colour, or tint and alpha
        SDL_Rect rect{};
        pixels::TurnedCopy turn;           // CopyTurned: its rectangle, flip and turn
        int flip = 0;                      // CopyEx: an SDL_RendererFlip
        SDL_Vertex v[4]{};
    };
    static bool sameDrawing(const Op& a, const Op& b);
    static bool hidesBelow(const Op& op, const SDL_Rect& rect);
    CachedTexture* texture(const Image& image);
    std::optional<CachedTexture> heldTexture(Image::Impl& picture);
    std::optional<CachedTexture> decodedTexture(const Image::Impl& picture);
    void setDrawColor(Color4 c);
    void setModulation(CachedTexture& t, Color3 tint, std::uint8_t alpha);
    static void setBlend(CachedTexture& t, int blend);
    // The picture scaled once to key.w x key.h, and composed over key.under when it has one,
    // for a drawing made kSteadyScaleFrames frames in a row; null where SDL scales better itself
    // (an accelerated target) or the drawing is not steady.
    CachedTexture* steadyCopy(CachedTexture& original, const CopyKey& key);
    SDL_Texture* makeSteadyCopy(CachedTexture& original, const CopyKey& key);
    // Replaces an opaque fill queued last right under `copy` (of its rectangle, or of the same
    // turned `corners`) by the two composed, once steady.
    void composeOverFill(Op& copy, const SDL_Vertex (*corners)[4] = nullptr);
    // A copy turned by a quarter, or on the software path by any angle without skew.
    static void quarterTurned(Op& op, const Affine& m);
    void turned(Op& op, const Affine& m, Size size);
    void evictStale();
    void queue(Op op);
    void markBox(Op& op) const;
    void run(const Op& op);
    void runWhole();
    // Finds the boxes that differ from the last frame; false when the frame must be drawn whole.
    bool findDamage();
    void runDamaged();
    std::optional<std::size_t> lastHidingIn(const SDL_Rect& rect) const;
    void keepForNextFrame();

    SDL_Renderer* r_;
    FrameMapping mapping_;
    std::unordered_map<std::uint64_t, CachedTexture> textures_;
    // On the software path a scaled, filtered copy costs about three unscaled ones (SDL scales
    // into a scratch surface each time), and a blended one as much as a fill and an unblended
    // copy together: sizes drawn frame after frame are scaled once, pictures drawn over the
    // same fill frame after frame composed once.
    bool scaleOnce_ = false;
    std::unordered_map<CopyKey, CachedTexture, CopyKeyHash> steadyCopies_;
    struct DrawingRun {
        std::uint64_t first = 0, last = 0;  // the frames a drawing has been made in, in a row
    };
    std::unordered_map<CopyKey, DrawingRun, CopyKeyHash> drawingsSeen_;
    std::uint64_t frame_ = 0;
    Color4 drawColor_{0, 0, 0, 0};
    int blend_ = -1;  // the draw blend mode last set (an SDL_BlendMode), -1 before any
    std::uint32_t textureFormat_ = 0;  // the pixel format textures are made in; 0: SDL's choice
    bool lockGivesPixels_ = false;     // a streaming texture's lock hands out its own pixels
    // Pictures turned by any angle are turned copies: on the software path SDL turns a copy in
    // about a quarter of the time it draws one as textured triangles.
    bool turnCopies_ = false;
    // The frame being queued: its clear, the mapped area, the pixels that show, the calls,
    // and the index of the last call that covers all of `visible_` opaquely (0: none).
    Color4 clear_{0, 0, 0, 255};
    SDL_Rect area_{};
    SDL_Rect visible_{};
    bool whole_ = true;
    std::vector<Op> ops_;
    std::size_t firstShown_ = 0;
    bool covered_ = false;
    std::size_t lastCalls_ = 0, lastHidden_ = 0;
    bool lastCovered_ = false;
    // Partial redraw: the last frame's calls (shown from prevFirst_ on) and what they were drawn under.
    bool partial_ = false;
    bool prevValid_ = false;
    std::vector<Op> prev_;
    std::size_t prevFirst_ = 0;
    Color4 prevClear_;
    SDL_Rect prevArea_{}, prevVisible_{};
    bool prevCovered_ = false;
    DamageRegion damage_;
    int largestMove_ = 0;  // lastFrameMovedPixels
    bool lastWhole_ = true;
    std::int64_t lastPixels_ = 0;
};

} // namespace engine
