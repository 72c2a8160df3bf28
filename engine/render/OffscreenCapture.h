#pragma once
// OffscreenCapture: draws node trees into an RGBA picture of a frame's pixel size.
//
// A software renderer on a surface of its own; it needs no window and no video subsystem
// (headless shots, tests, the share picture). It keeps its textures between captures.
// The pictures it answers are RGBA, 8 bits a channel, whatever its own surface's format.
#include "engine/core/Types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Image;
class Node;

class OffscreenCapture {
public:
    // A frame of pxW x pxH pixels; its canvas is canvasSizeFor(pxW, pxH).
    OffscreenCapture(int pxW, int pxH);
    ~OffscreenCapture();
    OffscreenCapture(const OffscreenCapture&) = delete;
    OffscreenCapture& operator=(const OffscreenCapture&) = delete;

    // Whether the surface and its renderer exist (false only when SDL is out of memory).
    bool ok() const;
    int width() const { return w_; }
    int height() const { return h_; }
    Size canvas() const;

    // Draws the tree over `clear` and answers a copy of the frame (RGBA, 8 bits a channel);
    // nullptr when !ok().
    std::shared_ptr<Image> capture(const Node& root, Color4 clear = {0, 0, 0, 255});
    // Draws the tree over `clear` into the frame without copying it out.
    void render(const Node& root, Color4 clear = {0, 0, 0, 255});
    // Writes the frame last drawn as an RGBA PNG straight from the surface (no copy of the
    // frame beside it); false when !ok() or the file cannot be written.
    bool savePng(const std::string& path) const;
    // Draws each frame only where it differs from the last one (its surface keeps its pixels);
    // off by default. Pixels are the same either way.
    void setPartialRedraw(bool on);
    // Pixels the last render drew anew.
    std::int64_t lastFramePixels() const;
    // Textures kept for the images recent frames drew.
    std::size_t cachedTextureCount() const;

private:
    struct Impl;
    int w_, h_;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
