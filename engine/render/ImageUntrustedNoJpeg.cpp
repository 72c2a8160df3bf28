// The JPEG side of Image::decodeUntrusted in a build without libjpeg-turbo (the browser's):
// every JPEG is refused, as its SDL_image there reads none either.
#include "engine/render/ImageImpl.h"

namespace engine {

SDL_Surface* decodeUntrustedJpeg(const std::string&, const UntrustedLimits&, const std::atomic<bool>*,
                                 const char*& refusal) {
    refusal = "JPEG is not read in this build";
    return nullptr;
}

} // namespace engine
