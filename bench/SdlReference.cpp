/*
 * Turns a node tree into a flat list of SDL calls, then plays that list on a software renderer as
 * often as asked. Recording walks the tree through a private renderer that decides how each
 * rectangle or picture is drawn and creates the textures, so a replay makes no layout decisions
 * and converts no pictures. The recorded list, the clear colour and the texture cache are the
 * state both halves share. Record first; each new recording replaces the list but keeps the cached
 * textures.
 */
#include "SdlReference.h"

#include "engine/core/Node.h"
#include "engine/render/FrameMapping.h"
#include "engine/render/ImageImpl.h"
#include "engine/render/PixelGeometry.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

// The same tests and rounding as the engine's renderer, so both draw the same pixels.
using engine::pixels::axisAligned;
using engine::pixels::kQuadIndices;
using engine::pixels::pixelRect;
using engine::pixels::quad;
using engine::pixels::quarterTurn;
using engine::pixels::upright;

// Turns each draw request into the SDL call the engine's renderer would make for it.
class SdlReference::Recorder : public engine::Renderer {
public:
    Recorder(SdlReference& owner, engine::FrameMapping mapping) : owner_(owner), mapping_(mapping) {}

    void fillRect(const engine::Affine& world, engine::Size size, engine::Color4 color) override {
        if (color.a == 0 || size.width <= 0 || size.height <= 0) return;
        // The world transform applies first, then the mapping to pixels, so the tests below judge
        // the shape as it lands on the frame.
        const engine::Affine m = mapping_.toPixels() * world;
        Op op;
        op.color = color;
        // Full alpha overwrites the pixels without blending: alpha 255 gives NONE, 254 gives
        // BLEND.
        op.blend = color.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
        if (axisAligned(m) || quarterTurn(m)) {
            if (!pixelRect(m, size, op.rect)) return;
            op.kind = Op::Kind::Fill;
        } else {
            op.kind = Op::Kind::Geometry;
            quad(m, size, color, op.v);
        }
        owner_.ops_.push_back(op);
    }

    void drawImage(const engine::Image& image, const engine::Affine& world, engine::Size size, engine::Color3 tint,
                   std::uint8_t alpha) override {
        if (alpha == 0 || size.width <= 0 || size.height <= 0) return;
        // Looked up while recording, so the conversion and upload cost never falls into a replay.
        // A picture without a texture is left out of the list.
        SDL_Texture* t = owner_.textureFor(image.impl().pixels());
        if (!t) return;
        const engine::Affine m = mapping_.toPixels() * world;
        Op op;
        op.texture = t;
        op.color = {tint.r, tint.g, tint.b, alpha};
        const bool aligned = axisAligned(m);
        if (aligned || quarterTurn(m)) {
            if (!pixelRect(m, size, op.rect)) return;
            if (aligned) {
                // An unflipped picture has a positive a and a negative d. For example, a = 2 and d
                // = -2 give flip 0 and a plain Copy, while a = -2 and d = -2 give a horizontal
                // flip and CopyEx.
                const int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d > 0 ? SDL_FLIP_VERTICAL : 0);
                op.flip = static_cast<SDL_RendererFlip>(flip);
                op.kind = flip == 0 ? Op::Kind::Copy : Op::Kind::CopyEx;
            } else {
                op.turn = engine::pixels::quarterTurned(m, op.rect);
                op.kind = Op::Kind::CopyExF;
            }
        } else if (upright(m)) {  // as the engine's software path turns a picture
            op.turn = engine::pixels::turned(m, size);
            op.kind = Op::Kind::CopyExF;
        } else {
            op.kind = Op::Kind::Geometry;
            quad(m, size, op.color, op.v);
        }
        owner_.ops_.push_back(op);
    }

private:
    SdlReference& owner_;
    engine::FrameMapping mapping_;
};

SdlReference::SdlReference(int frameW, int frameH) : w_(frameW), h_(frameH) {
    // If the surface or the renderer can't be made, renderer_ stays null, ok() is false, and
    // record() and replay() draw nothing.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
}

SdlReference::~SdlReference() {
    // Textures go before the renderer, because destroying a renderer also frees its textures and
    // would leave these pointers dangling. The surface goes last, as the renderer draws into it.
    for (auto& [surface, t] : textures_) SDL_DestroyTexture(t);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Texture* SdlReference::textureFor(SDL_Surface* rgba) {
    // A reference into the map, so the assignment below fills the cache. A failed attempt leaves
    // null there, and the next request for this surface tries again.
    SDL_Texture*& t = textures_[rgba];
    if (!t) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!argb) return nullptr;
        t = SDL_CreateTextureFromSurface(renderer_, argb);
        SDL_FreeSurface(argb);
        if (t) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);  // as the engine's textures
        }
    }
    return t;
}

void SdlReference::record(const engine::Node& root, engine::Color4 clear, Hidden hidden) {
    ops_.clear();
    clear_ = clear;
    clearHidden_ = false;
    if (!ok()) return;
    Recorder rec(*this, engine::FrameMapping::direct(w_, h_));
    engine::drawTree(root, rec);
    if (hidden == Hidden::Draw) return;
    // Searches from the end, so the first match is the last covering fill. With 10 calls and that
    // fill at index 4, calls 0 to 3 go and 6 remain, the fill now first.
    for (std::size_t i = ops_.size(); i-- > 0;) {
        const Op& op = ops_[i];
        if (op.kind == Op::Kind::Fill && op.color.a == 255 && op.rect.x <= 0 && op.rect.y <= 0 &&
            op.rect.x + op.rect.w >= w_ && op.rect.y + op.rect.h >= h_) {
            ops_.erase(ops_.begin(), ops_.begin() + static_cast<std::ptrdiff_t>(i));
            clearHidden_ = true;
            break;
        }
    }
}

// Sampled as the engine samples it (see pixels::sampledNearest).
void SdlReference::turnedCopy(const Op& op) {
    // The scale mode belongs to the texture, which other calls may share, so it is set back to
    // linear after the copy.
    const bool nearest = engine::pixels::sampledNearest(op.turn);
    if (nearest) SDL_SetTextureScaleMode(op.texture, SDL_ScaleModeNearest);
    SDL_RenderCopyExF(renderer_, op.texture, nullptr, &op.turn.rect, op.turn.angle, nullptr,
                      static_cast<SDL_RendererFlip>(op.turn.flip));
    if (nearest) SDL_SetTextureScaleMode(op.texture, SDL_ScaleModeLinear);
}

void SdlReference::replay() {
    if (!ok()) return;
    SDL_Renderer* r = renderer_;
    if (!clearHidden_) {
        SDL_SetRenderDrawColor(r, clear_.r, clear_.g, clear_.b, clear_.a);
        SDL_RenderClear(r);
    }
    for (const Op& op : ops_) {
        switch (op.kind) {
        case Op::Kind::Fill:
            SDL_SetRenderDrawBlendMode(r, op.blend);
            SDL_SetRenderDrawColor(r, op.color.r, op.color.g, op.color.b, op.color.a);
            SDL_RenderFillRect(r, &op.rect);
            break;
        case Op::Kind::Copy:
        case Op::Kind::CopyEx:
        case Op::Kind::CopyExF:
            // Tint and alpha also stay on the texture, so they are set before each copy; otherwise
            // a picture drawn twice would keep the previous call's tint.
            SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
            SDL_SetTextureAlphaMod(op.texture, op.color.a);
            if (op.kind == Op::Kind::Copy) SDL_RenderCopy(r, op.texture, nullptr, &op.rect);
            else if (op.kind == Op::Kind::CopyEx) SDL_RenderCopyEx(r, op.texture, nullptr, &op.rect, 0, nullptr, op.flip);
            else turnedCopy(op);
            break;
        case Op::Kind::Geometry:
            // Textured geometry blends by its texture's own mode, set in textureFor(), and takes
            // its tint from the vertex colours.
            if (!op.texture) SDL_SetRenderDrawBlendMode(r, op.blend);
            SDL_RenderGeometry(r, op.texture, op.v, 4, kQuadIndices, 6);
            break;
        }
    }
    // SDL may queue draw calls; the flush makes them run inside this call, so a timed replay
    // includes the drawing itself.
    SDL_RenderFlush(r);
}
