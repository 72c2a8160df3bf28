// findFontFile on the web: the fonts bundled with the page (there is no font store to ask).
// Latin faces are Liberation Sans; the Chinese face is a subset of Noto Sans CJK SC made at
// build time from every string the game shows (web/font-subset).
#include "engine/platform/FontLookup.h"

#include <string_view>

namespace engine {

FontFile findFontFile(const FontQuery& q) {
    const std::string_view family = q.family;
    if (family.find("CJK") != std::string_view::npos || family.find("Noto") != std::string_view::npos)
        return {"/fonts/NotoSansCJKsc-Subset.otf", "Noto Sans CJK SC"};
    return {q.bold ? "/fonts/LiberationSans-Bold.ttf" : "/fonts/LiberationSans-Regular.ttf", "Liberation Sans"};
}

} // namespace engine
