#include "engine/render/SdlRenderer.h"

#include "engine/render/ImageImpl.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Whether the transform only scales and translates (up to float noise, so 180° stays exact).
bool axisAligned(const Affine& m) {
    const float eps = 1e-5f * (std::abs(m.a) + std::abs(m.d));
    return std::abs(m.b) <= eps && std::abs(m.c) <= eps;
}

// Whether the transform turns by a quarter (up to float noise): x goes to y and y to x.
bool quarterTurn(const Affine& m) {
    const float eps = 1e-5f * (std::abs(m.b) + std::abs(m.c));
    return std::abs(m.a) <= eps && std::abs(m.d) <= eps;
}

int roundPx(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

// The pixel rectangle covered by a w x h box under an axis-aligned or quarter-turn transform,
// edges rounded separately so that neighbouring boxes neither overlap nor leave gaps; false
// when it covers no pixel.
bool pixelRect(const Affine& m, Size s, SDL_Rect& out) {
    const Vec2 p = m.apply({0, 0}), q = m.apply({s.width, s.height});
    const int x0 = roundPx(p.x), x1 = roundPx(q.x), y0 = roundPx(p.y), y1 = roundPx(q.y);
    out.x = std::min(x0, x1);
    out.y = std::min(y0, y1);
    out.w = std::abs(x1 - x0);
    out.h = std::abs(y1 - y0);
    return out.w > 0 && out.h > 0;
}

// A w x h box under a general transform as two triangles; texture row 0 is the box's top.
void quad(const Affine& m, Size s, SDL_Color c, SDL_Vertex (&v)[4]) {
    const Vec2 corners[4] = {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}};
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = m.apply(corners[i]);
        v[i] = SDL_Vertex{{p.x, p.y}, c, uv[i]};
    }
}

constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* target) : r_(target) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r_, &info) != 0) return;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888) textureFormat_ = SDL_PIXELFORMAT_ARGB8888;
}

SdlRenderer::~SdlRenderer() { dropTextures(); }

void SdlRenderer::dropTextures() {
    for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
    textures_.clear();
}

void SdlRenderer::evictStale() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastFrame > kTextureKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::beginFrame(Color4 clear) {
    ++frame_;
    evictStale();
    // The renderer's state may have been changed by others since the last frame.
    blend_ = -1;
    SDL_RenderSetClipRect(r_, nullptr);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(r_, &outW, &outH);
    const SDL_Rect area{mapping_.x(), mapping_.y(), mapping_.width(), mapping_.height()};
    const bool whole = area.x <= 0 && area.y <= 0 && area.x + area.w >= outW && area.y + area.h >= outH;
    if (whole) {
        SDL_SetRenderDrawColor(r_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(r_);
    } else {
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderClear(r_);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderFillRect(r_, &area);
        SDL_RenderSetClipRect(r_, &area);
    }
    drawColor_ = clear;
}

void SdlRenderer::endFrame() { SDL_RenderFlush(r_); }

void SdlRenderer::drawFrame(const Node& root, Color4 clear) {
    beginFrame(clear);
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

void SdlRenderer::fillRect(const Affine& world, Size size, Color4 color) {
    if (color.a == 0 || size.width <= 0 || size.height <= 0) return;
    const Affine m = mapping_.toPixels() * world;
    setDrawColor(color);
    if (axisAligned(m) || quarterTurn(m)) {
        SDL_Rect rect;
        if (pixelRect(m, size, rect)) SDL_RenderFillRect(r_, &rect);
        return;
    }
    SDL_Vertex v[4];
    quad(m, size, SDL_Color{color.r, color.g, color.b, color.a}, v);
    SDL_RenderGeometry(r_, nullptr, v, 4, kQuadIndices, 6);
}

SdlRenderer::CachedTexture* SdlRenderer::texture(const Image& image) {
    auto it = textures_.find(image.id());
    if (it == textures_.end()) {
        // Textures in ARGB8888 where the renderer takes it: SDL's software blitters have fast
        // paths from it to 32-bit targets, tinted and faded copies included.
        SDL_Surface* src = image.impl().surface;
        SDL_Surface* converted = textureFormat_ ? SDL_ConvertSurfaceFormat(src, textureFormat_, 0) : nullptr;
        SDL_Texture* t = SDL_CreateTextureFromSurface(r_, converted ? converted : src);
        if (converted) SDL_FreeSurface(converted);
        if (!t) return nullptr;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        CachedTexture entry;
        entry.texture = t;
        it = textures_.emplace(image.id(), entry).first;
    }
    it->second.lastFrame = frame_;
    return &it->second;
}

void SdlRenderer::drawImage(const Image& image, const Affine& world, Size size, Color3 tint,
                            std::uint8_t alpha) {
    if (alpha == 0 || size.width <= 0 || size.height <= 0) return;
    CachedTexture* t = texture(image);
    if (!t) return;
    const Affine m = mapping_.toPixels() * world;
    const bool aligned = axisAligned(m);
    if (aligned || quarterTurn(m)) {
        SDL_Rect rect;
        if (!pixelRect(m, size, rect)) return;
        if (!(tint == t->tint)) {
            SDL_SetTextureColorMod(t->texture, tint.r, tint.g, tint.b);
            t->tint = tint;
        }
        if (alpha != t->alpha) {
            SDL_SetTextureAlphaMod(t->texture, alpha);
            t->alpha = alpha;
        }
        if (aligned) {
            // Pixel y grows downward, so an unflipped image has m.d < 0.
            const int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d > 0 ? SDL_FLIP_VERTICAL : 0);
            if (flip == 0) SDL_RenderCopy(r_, t->texture, nullptr, &rect);
            else SDL_RenderCopyEx(r_, t->texture, nullptr, &rect, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
            return;
        }
        // A quarter turn: the image's columns run along pixel y (down when m.b > 0) and its
        // rows downward along pixel x (leftward when m.c > 0). The software renderer would
        // take such a quad as a plain rectangle and drop its turn, so it is a turned copy:
        // the unturned rectangle about the same centre, flipped, then turned clockwise.
        const float w = static_cast<float>(rect.h), h = static_cast<float>(rect.w);
        const SDL_FRect dst{rect.x + (rect.w - w) / 2, rect.y + (rect.h - h) / 2, w, h};
        const bool down = m.b > 0, left = m.c > 0;
        const double angle = (down == left && !down) ? 270 : 90;
        const int flip = down == left ? SDL_FLIP_NONE : (down ? SDL_FLIP_VERTICAL : SDL_FLIP_HORIZONTAL);
        SDL_RenderCopyExF(r_, t->texture, nullptr, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Geometry takes its colour and alpha modulation from the vertices. The software renderer
    // may draw a quad as a copy and leave its own modulation on the texture: set ours again.
    SDL_Vertex v[4];
    quad(m, size, SDL_Color{tint.r, tint.g, tint.b, alpha}, v);
    SDL_RenderGeometry(r_, t->texture, v, 4, kQuadIndices, 6);
    SDL_SetTextureColorMod(t->texture, t->tint.r, t->tint.g, t->tint.b);
    SDL_SetTextureAlphaMod(t->texture, t->alpha);
}

} // namespace engine
