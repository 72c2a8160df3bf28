/*
 * Splits a font name into family and style, has the platform find a file for it and opens that
 * file with SDL_ttf, which the first open() starts. Text is then drawn in white with the main
 * face, or with a second face of the same file kept for each other size. The faces belong to Impl
 * and are closed with it.
 */
#include "engine/render/Font.h"

#include "engine/platform/FontLookup.h"
#include "engine/platform/Log.h"
#include "engine/render/ImageImpl.h"

#include <SDL_ttf.h>

#include <map>
#include <string_view>

namespace engine {

struct Font::Impl {
    TTF_Font* font = nullptr;
    std::string name;
    std::string file;
    int size = 0;
    std::map<int, TTF_Font*> resized;  // the face at other point sizes; nullptr where it failed
    ~Impl() {
        // Once SDL_ttf has been shut down its faces must not be closed, so a font that outlives it
        // leaves them alone.
        if (!TTF_WasInit()) return;
        for (auto& [size, f] : resized)
            if (f) TTF_CloseFont(f);
        if (font) TTF_CloseFont(font);
    }
};

namespace {

// "Arial-BoldMT" -> Arial, bold; "Arial" -> Arial, regular.
FontQuery parseName(const std::string& name) {
    FontQuery q;
    const auto dash = name.find('-');
    // Without a dash the position is npos, and substr takes the whole name.
    q.family = name.substr(0, dash);
    if (dash != std::string::npos) {
        const std::string_view style = std::string_view(name).substr(dash + 1);
        // The words are searched for anywhere after the first dash, so "Arial-BoldItalicMT" is
        // both bold and italic.
        q.bold = style.find("Bold") != std::string_view::npos;
        q.italic = style.find("Italic") != std::string_view::npos || style.find("Oblique") != std::string_view::npos;
    }
    if (q.family.empty()) q.family = "sans-serif";
    return q;
}

} // namespace

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::open(const std::string& name, int pointSize, Log& log) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log.error(std::string("Font: SDL_ttf cannot start: ") + TTF_GetError());
        return nullptr;
    }
    const FontQuery q = parseName(name);
    const auto [file, family] = findFontFile(q);
    if (file.empty()) {
        log.error("Font: no font file for \"" + name + "\"");
        return nullptr;
    }
    // A found family that contains the wanted one, such as "Arial Narrow" for "Arial", is not
    // reported as a fallback. The comparison is case-sensitive.
    if (family != q.family && family.find(q.family) == std::string::npos)
        log.info("Font: \"" + name + "\" falls back to " + family);
    TTF_Font* f = TTF_OpenFont(file.c_str(), pointSize);
    if (!f) {
        log.error("Font: cannot open " + file + ": " + TTF_GetError());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->font = f;
    impl->name = name;
    impl->file = file;
    impl->size = pointSize;
    return std::make_shared<Font>(std::move(impl));
}

std::shared_ptr<Image> Font::render(const std::string& utf8) const {
    if (utf8.empty()) return nullptr;
    // imageFromSurface takes over the surface and passes a null one on as nullptr, so a failed
    // rendering needs no check here.
    return imageFromSurface(TTF_RenderUTF8_Blended(impl_->font, utf8.c_str(), SDL_Color{255, 255, 255, 255}));
}

std::shared_ptr<Image> Font::render(const std::string& utf8, int pointSize) const {
    if (pointSize == impl_->size) return render(utf8);
    if (utf8.empty() || pointSize <= 0) return nullptr;
    // A new size first gets a null entry. If opening fails the null stays, and later calls return
    // nullptr without trying the file again.
    auto [it, added] = impl_->resized.try_emplace(pointSize, nullptr);
    if (added) it->second = TTF_OpenFont(impl_->file.c_str(), pointSize);
    if (!it->second) return nullptr;
    return imageFromSurface(TTF_RenderUTF8_Blended(it->second, utf8.c_str(), SDL_Color{255, 255, 255, 255}));
}

const std::string& Font::name() const { return impl_->name; }
int Font::pointSize() const { return impl_->size; }

} // namespace engine
