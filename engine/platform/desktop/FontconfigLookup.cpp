// findFontFile on the desktop: fontconfig's best match for the family and style.
#include "engine/platform/FontLookup.h"

#include <fontconfig/fontconfig.h>

namespace engine {

// The answer is the nearest installed font, so its family can differ from the one asked for;
// without a match the result stays default.
FontFile findFontFile(const FontQuery& q) {
    FontFile out;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(q.family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, q.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, q.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must come before the match: they apply the configured aliases and fill in
    // defaults for unset properties.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    if (FcPattern* match = FcFontMatch(nullptr, pat, &res)) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        // The strings belong to `match` and are read before it is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) out.file = reinterpret_cast<char*>(file);
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) out.family = reinterpret_cast<char*>(family);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return out;
}

} // namespace engine
