#pragma once
// LayoutLoader: builds a widget tree and its named timeline animations from a layout file of
// our own JSON format (docs/layout-format.md).
//
// Relative positions and sizes resolve against the parent's size; the root's parent is the
// canvas given to the loader, so one file serves canvases of different widths. Any fault of
// the input (a missing file, text that is not JSON, a field of the wrong type, an unknown
// widget type, a bad relative value, nesting or sizes beyond the bounds) gives a Layout
// without a root and exactly one error line naming the file and the fault; nothing crashes.
// A missing image inside a valid layout is only Assets' log line: the widget stays as an
// empty placeholder of its layout size.
#include "engine/core/Types.h"
#include "engine/ui/Timeline.h"
#include "engine/ui/Widget.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Assets;
class Files;
class Log;

struct Layout {
    std::unique_ptr<Widget> root;                // null when the layout could not be used
    std::map<std::string, Timeline> animations;  // by animation name
    std::string error;                           // the error line logged, when root is null
    bool ok() const { return root != nullptr; }
};

class LayoutLoader {
public:
    // Finds the file through the search paths and builds it.
    static Layout load(const std::string& fileName, Size canvas, Assets& assets, const Files& files, Log& log);
    // Reads the file's animations only (no widgets are built); nullopt after one error line.
    static std::optional<std::map<std::string, Timeline>> loadAnimations(const std::string& fileName,
                                                                        const Files& files, Log& log);
};

// Builds a layout from JSON text; `fileNameForErrors` names it in the error line. Without
// Assets the widgets are built without images or fonts.
Layout parseLayout(const std::string& json, const std::string& fileNameForErrors, Size canvas, Assets* assets,
                   Log& log);

} // namespace engine
