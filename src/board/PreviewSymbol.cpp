/*
 * Works out one on-screen scale for the symbol, then divides the strip's own scale out of it, so a
 * stretched strip does not distort the symbol.
 */
#include "board/PreviewSymbol.h"

#include "engine/core/Node.h"

#include <algorithm>

void fitSymbolToVisiblePart(engine::Node& strip, int symbolTag, float visibleHeight, float fill) {
    engine::Node* symbol = strip.getChildByTag(symbolTag);
    const float shown = std::min(visibleHeight, strip.size().height);
    if (!symbol || shown <= 0 || symbol->size().height <= 0 || strip.scaleX() == 0 || strip.scaleY() == 0) return;
    // The minimum means the symbol is never enlarged: 40 points shown, fill 0.8 and height 64 cap
    // the scale at 0.5.
    const float k = std::min(symbol->scaleY() * strip.scaleY(), shown * fill / symbol->size().height);
    symbol->setScale(k / strip.scaleX(), k / strip.scaleY());
    symbol->setPosition(symbol->position().x, shown / 2);
}
