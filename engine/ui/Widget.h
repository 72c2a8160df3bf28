#pragma once
// Widget: the base of the UI toolkit's nodes.
//
// A widget is a Node (name, tag, touch switch via setTouchEnabled, z-order, visibility ...)
// that may observe the Assets from which it loads its images and fonts (null: it shows
// none), and remembers the size its layout's relative values referred to, so a timeline
// animation resolves its relative key frames against the same frame.
#include "engine/core/Node.h"

namespace engine {

class Assets;

class Widget : public Node {
public:
    explicit Widget(Assets* assets = nullptr) : assets_(assets) {}

    // The parent size the layout resolved this widget against (the canvas for a root).
    Size referenceSize() const { return reference_; }
    void setReferenceSize(Size s) { reference_ = s; }

protected:
    Assets* assets() const { return assets_; }

private:
    Assets* assets_;
    Size reference_;
};

} // namespace engine
