// SdlRenderer's steady copies: pictures scaled, or composed over a fill, once for the frames
// that keep drawing them so (see SdlRenderer.h).
#include "engine/render/SdlRenderer.h"

#include "engine/render/PixelGeometry.h"

namespace engine {

SdlRenderer::CachedTexture* SdlRenderer::steadyCopy(CachedTexture& original, const CopyKey& key) {
    if (!scaleOnce_ || key.w <= 0 || key.h <= 0) return nullptr;
    if (auto it = steadyCopies_.find(key); it != steadyCopies_.end()) {
        it->second.lastFrame = frame_;
        return &it->second;
    }
    DrawingRun& run = drawingsSeen_[key];
    if (run.last + 1 < frame_ || run.first == 0) run.first = frame_;  // a new run of frames
    run.last = frame_;
    if (frame_ - run.first + 1 < kSteadyScaleFrames) return nullptr;
    SDL_Texture* t = makeSteadyCopy(original, key);
    if (!t) return nullptr;
    CachedTexture entry;
    entry.texture = t;
    entry.w = key.w;
    entry.h = key.h;
    entry.opaque = original.opaque || key.under.a == 255;
    entry.lastFrame = frame_;
    drawingsSeen_.erase(key);
    return &steadyCopies_.emplace(key, entry).first->second;
}

// The original copied unmodulated onto a target texture of the new size, unblended or blended
// over the fill: SDL scales it there exactly as it scales each drawn copy (filtered, into a
// surface of the drawn size) before blending it, and blends it as it would on the frame over
// the same fill, so the pixels drawn from the copy are the same.
SDL_Texture* SdlRenderer::makeSteadyCopy(CachedTexture& original, const CopyKey& key) {
    Uint32 format = 0;
    SDL_QueryTexture(original.texture, &format, nullptr, nullptr, nullptr);
    SDL_Texture* t = SDL_CreateTexture(r_, format, SDL_TEXTUREACCESS_TARGET, key.w, key.h);
    if (!t) return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(r_);
    const bool composed = key.under.a != 0;
    setModulation(original, Color3{255, 255, 255}, 255);
    setBlend(original, composed ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    bool drawn = SDL_SetRenderTarget(r_, t) == 0;
    if (drawn && composed) {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, key.under.r, key.under.g, key.under.b, key.under.a);
        drawn = SDL_RenderFillRect(r_, nullptr) == 0;
    }
    drawn = drawn && SDL_RenderCopy(r_, original.texture, nullptr, nullptr) == 0;
    SDL_SetRenderTarget(r_, target);
    if (!drawn) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// A picture copied unfaded at its own size straight over an opaque fill of its rectangle (a
// block's edge over its colour) is drawn, once steady, from the two composed: one unblended
// copy in place of a fill and a blend of every pixel. A turned copy (`corners` given) is
// composed over a turned fill of the same corners, and its texture is at the drawn size.
void SdlRenderer::composeOverFill(Op& copy, const SDL_Vertex (*corners)[4]) {
    const int w = copy.texture->w, h = copy.texture->h;
    if (ops_.empty() || copy.texture->opaque || !(copy.color == Color4{}) ||
        (!corners && (copy.rect.w != w || copy.rect.h != h)))
        return;
    const Op& under = ops_.back();
    const bool right = corners ? under.kind == Op::Kind::FillQuad && pixels::sameCorners(under.v, *corners)
                               : under.kind == Op::Kind::Fill && pixels::sameRect(under.rect, copy.rect);
    if (!right || under.color.a != 255) return;
    if (covered_ && firstShown_ == ops_.size() - 1) return;  // the fill covers the frame: others start there
    CachedTexture* composed = steadyCopy(*copy.texture, {copy.image, w, h, under.color});
    if (!composed) return;
    ops_.pop_back();
    copy.texture = composed;
}

} // namespace engine
