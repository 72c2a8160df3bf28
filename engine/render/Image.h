#pragma once
// Image: a decoded picture in memory (RGBA, 8 bits a channel), shared by the sprites that
// show it. Renderers keep their own textures for it, keyed by id().
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Image {
public:
    struct Impl;
    explicit Image(std::unique_ptr<Impl> impl);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Decodes a picture file by its content; nullptr when it cannot be read.
    static std::shared_ptr<Image> load(const std::string& path);
    // Decodes a picture from outside (a download): only PNG or JPEG whose header declares at
    // most maxSide pixels a side, so a forged header cannot ask for a huge allocation;
    // nullptr for anything else.
    static std::shared_ptr<Image> decodeUntrusted(const std::string& bytes, int maxSide = 4096);
    static std::shared_ptr<Image> loadUntrusted(const std::string& path, int maxSide = 4096);
    // A blank picture of the given size, every pixel (0, 0, 0, 0).
    static std::shared_ptr<Image> blank(int width, int height);

    int width() const;
    int height() const;
    std::uint64_t id() const { return id_; }
    // RGBA of one pixel (x from the left, y from the top), for tests and captures.
    std::uint32_t pixelRGBA(int x, int y) const;
    bool savePng(const std::string& path) const;
    Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    std::uint64_t id_;
};

} // namespace engine
