// SdlRenderer's textures: one for each picture drawn, made at its first drawing.
//
// On the software path a file's picture is decoded straight into its texture's own pixels (a
// streaming texture's lock hands them out there), so that it is held once from the start:
// decoded to RGBA, converted and copied in, a picture stood in memory twice or three times
// for a moment (the pause panel's first showing raised the session's peak by about 2 MB).
// Elsewhere a lock is a staging copy kept beside the texture, and pictures are converted
// once and copied in, as are pictures that hold their pixels for good (text, downloads,
// captures).
#include "engine/render/SdlRenderer.h"

#include "engine/render/ImageImpl.h"

namespace engine {

namespace {
// Whether pixels of four bytes, alpha last, are all wholly transparent (such a picture draws
// nothing; stretched over the frame it would still cost a full-frame blend) or all opaque.
struct Coverage {
    bool invisible = true, opaque = true;
};
Coverage coverage(const void* pixels, int pitch, int w, int h) {
    Coverage c;
    for (int y = 0; y < h && (c.invisible || c.opaque); ++y) {
        const auto* row = static_cast<const std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < w; ++x) {
            c.invisible = c.invisible && row[x * 4 + 3] == 0;
            c.opaque = c.opaque && row[x * 4 + 3] == 255;
        }
    }
    return c;
}

// Blended and filtered: scaled pictures (a window smaller or larger than the frame, scaled
// widgets) are filtered, as nearest pixels would drop or double whole rows and columns of them.
SDL_Texture* prepared(SDL_Texture* t) {
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}
} // namespace

SdlRenderer::CachedTexture* SdlRenderer::texture(const Image& image) {
    auto it = textures_.find(image.id());
    if (it == textures_.end()) {
        Image::Impl& picture = image.impl();
        const bool decoded = lockGivesPixels_ && picture.decodesFromFile() && decodableFormat(textureFormat_);
        std::optional<CachedTexture> made = decoded ? decodedTexture(picture) : heldTexture(picture);
        if (!made) return nullptr;
        it = textures_.emplace(image.id(), *made).first;
    }
    it->second.lastFrame = frame_;
    return &it->second;
}

std::optional<SdlRenderer::CachedTexture> SdlRenderer::decodedTexture(const Image::Impl& picture) {
    CachedTexture entry;
    entry.w = picture.w;
    entry.h = picture.h;
    entry.texture = SDL_CreateTexture(r_, textureFormat_, SDL_TEXTUREACCESS_STREAMING, picture.w, picture.h);
    PixelTarget target{nullptr, 0, textureFormat_};
    if (!entry.texture || SDL_LockTexture(entry.texture, nullptr, &target.pixels, &target.pitch) != 0) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        return std::nullopt;
    }
    picture.decodeInto(target);
    const Coverage alpha = coverage(target.pixels, target.pitch, picture.w, picture.h);
    SDL_UnlockTexture(entry.texture);
    entry.opaque = alpha.opaque;
    if (alpha.invisible) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    prepared(entry.texture);
    return entry;
}

std::optional<SdlRenderer::CachedTexture> SdlRenderer::heldTexture(Image::Impl& picture) {
    SDL_Surface* src = picture.pixels();
    if (!src) return std::nullopt;
    CachedTexture entry;
    entry.w = src->w;
    entry.h = src->h;
    const Coverage alpha = coverage(src->pixels, src->pitch, src->w, src->h);
    entry.opaque = alpha.opaque;
    if (!alpha.invisible) {
        // Textures in ARGB8888 where the renderer takes it: SDL's software blitters have fast
        // paths from it to 32-bit targets, tinted and faded copies included. A file's pixels go
        // as soon as their converted copy stands in for them.
        SDL_Surface* converted = textureFormat_ ? SDL_ConvertSurfaceFormat(src, textureFormat_, 0) : nullptr;
        if (converted) picture.releasePixels();
        entry.texture = prepared(SDL_CreateTextureFromSurface(r_, converted ? converted : src));
        if (converted) SDL_FreeSurface(converted);
        if (!entry.texture) return std::nullopt;
    }
    // The texture holds the pixels now; a file's picture decodes again for another renderer.
    picture.releasePixels();
    return entry;
}

} // namespace engine
