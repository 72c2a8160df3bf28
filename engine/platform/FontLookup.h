#pragma once
// Where a font face lives: each platform answers from its own font store (desktop:
// fontconfig; engine/platform/desktop/FontconfigLookup.cpp).
#include <string>

namespace engine {

struct FontQuery {
    std::string family;
    bool bold = false;
    bool italic = false;
};

struct FontFile {
    std::string file;    // empty when nothing matched
    std::string family;  // the family the font store chose, which may be a fallback
};

FontFile findFontFile(const FontQuery& query);

} // namespace engine
