#pragma once
// Image: a picture (RGBA, 8 bits a channel), shared by the sprites that show it. Renderers keep
// their own textures for it, keyed by id(). The pixels of a picture of a file (onDemand) are
// decoded only when asked for, and let go again once a renderer's texture holds them: a picture
// is kept once, and one that is never shown costs only its size.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// The most a picture from outside may cost to decode. Pixels bound the memory; scans bound
// the work of a progressive JPEG, which otherwise grows with every scan it repeats; the time
// bounds whatever else a damaged file makes the decoder do.
struct UntrustedLimits {
    int maxSide = 4096;
    std::int64_t maxPixels = std::int64_t{2048} * 2048;
    int maxScans = 100;
    std::chrono::milliseconds maxTime{2000};
    std::size_t maxBytes = 16u << 20;  // of the file itself
};

class Image {
public:
    struct Impl;
    explicit Image(std::unique_ptr<Impl> impl);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Decodes a PNG or JPEG file by its content; nullptr when it cannot be read.
    static std::shared_ptr<Image> load(const std::string& path);
    // A PNG or JPEG file's picture, its size read from the header now and its pixels decoded
    // whenever asked for; nullptr when the header cannot be read. Pixels of a file that no
    // longer decodes to that size are all transparent.
    static std::shared_ptr<Image> onDemand(const std::string& path);
    // Decodes a picture from outside (a download): only PNG or JPEG, within the limits, its
    // size read from the header before anything is allocated; nullptr for anything else, with
    // the reason in `refusal`. A cancel that turns true stops a JPEG decode at its next step.
    // Safe to call from any thread.
    static std::shared_ptr<Image> decodeUntrusted(const std::string& bytes, const UntrustedLimits& limits = {},
                                                  std::string* refusal = nullptr,
                                                  const std::atomic<bool>* cancel = nullptr);
    // A blank picture of the given size, every pixel (0, 0, 0, 0).
    static std::shared_ptr<Image> blank(int width, int height);

    int width() const;
    int height() const;
    std::uint64_t id() const { return id_; }
    // RGBA of one pixel (x from the left, y from the top), for tests and captures (decoding a
    // picture on demand, which then keeps its pixels).
    std::uint32_t pixelRGBA(int x, int y) const;
    bool savePng(const std::string& path) const;
    Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    std::uint64_t id_;
};

} // namespace engine
