#pragma once
// Font: a system font at one size, found through the platform's font lookup. PostScript
// names such as "Arial-BoldMT" are read as family plus weight ("Arial", bold).
#include "engine/render/Image.h"

#include <memory>
#include <string>

namespace engine {

class Log;

class Font {
public:
    struct Impl;
    // Opens the best match for the name; nullptr (after a log line) when none can be opened.
    static std::shared_ptr<Font> open(const std::string& name, int pointSize, Log& log);
    explicit Font(std::unique_ptr<Impl> impl);
    ~Font();

    // White text on a transparent background; nullptr for empty text.
    std::shared_ptr<Image> render(const std::string& utf8) const;
    // The same text in the same face at another point size (opened on first use and kept);
    // nullptr when the face cannot be opened at that size.
    std::shared_ptr<Image> render(const std::string& utf8, int pointSize) const;
    const std::string& name() const;
    int pointSize() const;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
