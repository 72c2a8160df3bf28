#include "engine/render/SdlRenderer.h"

#include "engine/render/ImageImpl.h"
#include "engine/render/PixelGeometry.h"

#include <algorithm>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {

using pixels::axisAligned;
using pixels::kQuadIndices;
using pixels::pixelRect;
using pixels::quad;
using pixels::quarterTurn;
using pixels::upright;

SdlRenderer::SdlRenderer(SDL_Renderer* target) : r_(target) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r_, &info) != 0) return;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888) textureFormat_ = SDL_PIXELFORMAT_ARGB8888;
    scaleOnce_ = (info.flags & SDL_RENDERER_SOFTWARE) && (info.flags & SDL_RENDERER_TARGETTEXTURE);
    lockGivesPixels_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    turnCopies_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() { dropTextures(); }

void SdlRenderer::dropTextures() {
    invalidate();  // the device lost its pixels too
    ops_.clear();  // queued calls may name the textures
    firstShown_ = 0;
    covered_ = false;
    for (auto& [id, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    textures_.clear();
    for (auto& [key, t] : steadyCopies_) SDL_DestroyTexture(t.texture);
    steadyCopies_.clear();
    drawingsSeen_.clear();
}

namespace {
// Drops the entries of a texture map that no frame has drawn for `keep` frames; whether any
// of them held a texture.
template <typename Map>
bool dropUnused(Map& textures, std::uint64_t frame, std::uint64_t keep) {
    bool dropped = false;
    for (auto it = textures.begin(); it != textures.end();) {
        if (frame - it->second.lastFrame > keep) {
            if (SDL_Texture* t = it->second.texture) {
                SDL_DestroyTexture(t);
                dropped = true;
            }
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
    return dropped;
}

// Gives the pages of freed pixels back to the system. glibc keeps freed blocks of its heap
// resident (it gives back only the heap's top, past a threshold that rises with the largest
// block freed), so the textures of a screen left would stay as holes the next screen only
// partly fills: about 0.9 MB in play after the menu. Textures go a few times a session (a
// screen or panel left), and a trim costs about 0.1 ms.
void returnFreedPages() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
} // namespace

void SdlRenderer::evictStale() {
    const bool dropped = dropUnused(textures_, frame_, kTextureKeepFrames);
    if (dropUnused(steadyCopies_, frame_, kSteadyScaleFrames) || dropped) returnFreedPages();
    std::erase_if(drawingsSeen_, [&](const auto& seen) { return frame_ - seen.second.last > 1; });
}

void SdlRenderer::beginFrame(Color4 clear) {
    ++frame_;
    ops_.clear();
    firstShown_ = 0;
    covered_ = false;
    evictStale();
    clear_ = clear;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(r_, &outW, &outH);
    area_ = {mapping_.x(), mapping_.y(), mapping_.width(), mapping_.height()};
    whole_ = area_.x <= 0 && area_.y <= 0 && area_.x + area_.w >= outW && area_.y + area_.h >= outH;
    const SDL_Rect out{0, 0, outW, outH};
    if (!SDL_IntersectRect(&area_, &out, &visible_)) visible_ = {0, 0, 0, 0};
}

void SdlRenderer::endFrame() {
    // The renderer's state may have been changed by others since the last frame.
    blend_ = -1;
    if (partial_ && findDamage()) {
        runDamaged();
    } else {
        runWhole();
    }
    lastCalls_ = ops_.size() - firstShown_;
    lastHidden_ = firstShown_;
    lastCovered_ = covered_;
    keepForNextFrame();
    ops_.clear();
    firstShown_ = 0;
    covered_ = false;
    SDL_RenderFlush(r_);
}

void SdlRenderer::runWhole() {
    SDL_RenderSetClipRect(r_, nullptr);
    if (whole_) {
        if (!covered_) {
            SDL_SetRenderDrawColor(r_, clear_.r, clear_.g, clear_.b, clear_.a);
            SDL_RenderClear(r_);
        }
    } else {
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderClear(r_);
        if (!covered_) {
            SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r_, clear_.r, clear_.g, clear_.b, clear_.a);
            SDL_RenderFillRect(r_, &area_);
        }
        SDL_RenderSetClipRect(r_, &area_);
    }
    SDL_GetRenderDrawColor(r_, &drawColor_.r, &drawColor_.g, &drawColor_.b, &drawColor_.a);
    for (std::size_t i = firstShown_; i < ops_.size(); ++i) run(ops_[i]);
    lastWhole_ = true;
    lastPixels_ = static_cast<std::int64_t>(visible_.w) * visible_.h;
}

// Whether the call paints every pixel of the rectangle whatever lay there: an opaque fill, or
// an opaque picture copied unfaded and upright (both drawn without blending).
bool SdlRenderer::hidesBelow(const Op& op, const SDL_Rect& rect) {
    using Kind = Op::Kind;
    const bool opaque = op.kind == Kind::Fill ? op.color.a == 255
                        : (op.kind == Kind::Copy || op.kind == Kind::CopyEx) && op.texture->opaque && op.color.a == 255;
    return opaque && op.rect.x <= rect.x && op.rect.y <= rect.y && op.rect.x + op.rect.w >= rect.x + rect.w &&
           op.rect.y + op.rect.h >= rect.y + rect.h;
}

// The first call that shows in the rectangle: the last one that hides what lies below it there,
// if any (the clear is then hidden as well).
std::optional<std::size_t> SdlRenderer::lastHidingIn(const SDL_Rect& rect) const {
    for (std::size_t i = ops_.size(); i-- > firstShown_;)
        if (hidesBelow(ops_[i], rect)) return i;
    return std::nullopt;
}

// Each rectangle of the region on its own: the clear (unless a call covers the frame or the
// rectangle), then every call that meets it and is not hidden there, clipped to it.
void SdlRenderer::runDamaged() {
    SDL_GetRenderDrawColor(r_, &drawColor_.r, &drawColor_.g, &drawColor_.b, &drawColor_.a);
    for (const SDL_Rect& rect : damage_.rects()) {
        SDL_RenderSetClipRect(r_, &rect);
        const std::optional<std::size_t> hiding = lastHidingIn(rect);
        if (!covered_ && !hiding) {
            SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
            blend_ = SDL_BLENDMODE_NONE;
            SDL_SetRenderDrawColor(r_, clear_.r, clear_.g, clear_.b, clear_.a);
            drawColor_ = clear_;
            SDL_RenderFillRect(r_, &rect);
        }
        for (std::size_t i = hiding.value_or(firstShown_); i < ops_.size(); ++i)
            if (meets(ops_[i].box, rect)) run(ops_[i]);
    }
    SDL_RenderSetClipRect(r_, nullptr);
    lastWhole_ = false;
    lastPixels_ = damage_.area();
}

void SdlRenderer::drawFrame(const Node& root, Color4 clear, const Node* under) {
    beginFrame(clear);
    if (under) drawTree(*under, *this);
    drawTree(root, *this);
    endFrame();
}

void SdlRenderer::setDrawColor(Color4 c) {
    const int blend = c.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    if (blend != blend_) {
        SDL_SetRenderDrawBlendMode(r_, static_cast<SDL_BlendMode>(blend));
        blend_ = blend;
    }
    if (!(c == drawColor_)) {
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
        drawColor_ = c;
    }
}

void SdlRenderer::setBlend(CachedTexture& t, int blend) {
    if (blend == t.blend) return;
    SDL_SetTextureBlendMode(t.texture, static_cast<SDL_BlendMode>(blend));
    t.blend = blend;
}

void SdlRenderer::setModulation(CachedTexture& t, Color3 tint, std::uint8_t alpha) {
    if (!(tint == t.tint)) {
        SDL_SetTextureColorMod(t.texture, tint.r, tint.g, tint.b);
        t.tint = tint;
    }
    if (alpha != t.alpha) {
        SDL_SetTextureAlphaMod(t.texture, alpha);
        t.alpha = alpha;
    }
}

// An opaque fill over everything that shows hides every call before it.
void SdlRenderer::queue(Op op) {
    markBox(op);
    if (op.kind == Op::Kind::Fill && op.color.a == 255 && visible_.w > 0 && op.rect.x <= visible_.x &&
        op.rect.y <= visible_.y && op.rect.x + op.rect.w >= visible_.x + visible_.w &&
        op.rect.y + op.rect.h >= visible_.y + visible_.h) {
        firstShown_ = ops_.size();
        covered_ = true;
    }
    ops_.push_back(op);
}

void SdlRenderer::run(const Op& op) {
    switch (op.kind) {
    case Op::Kind::Fill:
        setDrawColor(op.color);
        SDL_RenderFillRect(r_, &op.rect);
        break;
    case Op::Kind::FillQuad:
        setDrawColor(op.color);
        SDL_RenderGeometry(r_, nullptr, op.v, 4, kQuadIndices, 6);
        break;
    case Op::Kind::Copy:
        setModulation(*op.texture, op.color.rgb(), op.color.a);
        setBlend(*op.texture, op.texture->opaque && op.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(r_, op.texture->texture, nullptr, &op.rect);
        break;
    case Op::Kind::CopyEx:
        setModulation(*op.texture, op.color.rgb(), op.color.a);
        setBlend(*op.texture, op.texture->opaque && op.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyEx(r_, op.texture->texture, nullptr, &op.rect, 0, nullptr, static_cast<SDL_RendererFlip>(op.flip));
        break;
    case Op::Kind::CopyTurned: {
        setModulation(*op.texture, op.color.rgb(), op.color.a);
        setBlend(*op.texture, SDL_BLENDMODE_BLEND);
        const bool nearest = pixels::sampledNearest(op.turn);
        if (nearest) SDL_SetTextureScaleMode(op.texture->texture, SDL_ScaleModeNearest);
        SDL_RenderCopyExF(r_, op.texture->texture, nullptr, &op.turn.rect, op.turn.angle, nullptr,
                          static_cast<SDL_RendererFlip>(op.turn.flip));
        if (nearest) SDL_SetTextureScaleMode(op.texture->texture, SDL_ScaleModeLinear);
        break;
    }
    case Op::Kind::Quad: {
        // Geometry takes its colour and alpha modulation from the vertices. The software
        // renderer may draw a quad as a copy and leave its own modulation on the texture: set
        // ours again.
        CachedTexture& t = *op.texture;
        setBlend(t, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r_, t.texture, op.v, 4, kQuadIndices, 6);
        SDL_SetTextureColorMod(t.texture, t.tint.r, t.tint.g, t.tint.b);
        SDL_SetTextureAlphaMod(t.texture, t.alpha);
        break;
    }
    }
}

void SdlRenderer::fillRect(const Affine& world, Size size, Color4 color) {
    if (color.a == 0 || size.width <= 0 || size.height <= 0) return;
    const Affine m = mapping_.toPixels() * world;
    Op op;
    op.color = color;
    if (axisAligned(m) || quarterTurn(m)) {
        if (!pixelRect(m, size, op.rect)) return;
        op.kind = Op::Kind::Fill;
    } else {
        op.kind = Op::Kind::FillQuad;
        quad(m, size, color, op.v);
    }
    queue(op);
}

void SdlRenderer::drawImage(const Image& image, const Affine& world, Size size, Color3 tint,
                            std::uint8_t alpha) {
    if (alpha == 0 || size.width <= 0 || size.height <= 0) return;
    CachedTexture* t = texture(image);
    if (!t || !t->texture) return;
    const Affine m = mapping_.toPixels() * world;
    Op op;
    op.texture = t;
    op.image = image.id();
    op.color = {tint.r, tint.g, tint.b, alpha};
    const bool aligned = axisAligned(m);
    if (aligned || quarterTurn(m)) {
        if (!pixelRect(m, size, op.rect)) return;
        if (aligned) {
            if (op.rect.w != t->w || op.rect.h != t->h)
                if (CachedTexture* s = steadyCopy(*t, {image.id(), op.rect.w, op.rect.h})) op.texture = s;
            // Pixel y grows downward, so an unflipped image has m.d < 0.
            op.flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d > 0 ? SDL_FLIP_VERTICAL : 0);
            op.kind = op.flip == 0 ? Op::Kind::Copy : Op::Kind::CopyEx;
            if (op.kind == Op::Kind::Copy) composeOverFill(op);
            queue(op);
            return;
        }
        quarterTurned(op, m);
        queue(op);
        return;
    }
    if (turnCopies_ && upright(m)) {
        turned(op, m, size);
        queue(op);
        return;
    }
    op.kind = Op::Kind::Quad;
    quad(m, size, Color4{tint.r, tint.g, tint.b, alpha}, op.v);
    queue(op);
}

} // namespace engine
