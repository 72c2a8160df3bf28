/*
 * Looks each request up in a map first and does the real work only on a miss, then stores the
 * result under the same key. Cached fonts stay as long as this object, while a picture can be
 * dropped by name.
 */
#include "engine/render/Assets.h"

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace engine {

Assets::Assets(const Files& files, Log& log) : files_(files), log_(log) {}
Assets::~Assets() = default;

std::shared_ptr<Image> Assets::image(const std::string& name) {
    if (auto it = images_.find(name); it != images_.end()) return it->second;
    const auto path = files_.fullPath(name);
    std::shared_ptr<Image> img;
    if (!path) log_.error("Assets: image not found: " + name);
    else if (!(img = Image::onDemand(*path))) log_.error("Assets: image cannot be read: " + *path);
    // A failure is stored as nullptr too, so a missing picture is searched for and logged once,
    // not at every request.
    images_[name] = img;
    return img;
}

std::shared_ptr<Font> Assets::font(const std::string& name, int pointSize) {
    const auto key = std::make_pair(name, pointSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    auto f = Font::open(name, pointSize, log_);
    fonts_[key] = f;
    return f;
}

void Assets::forgetImage(const std::string& name) { images_.erase(name); }

} // namespace engine
