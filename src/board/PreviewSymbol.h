#pragma once
// The preview strip of the next block stands partly above the top edge of the screen. Its
// colour-blind symbol is fitted into the part that shows, so it is never cut.
namespace engine {
class Node;
}

// Shrinks and lowers the symbol child (tag symbolTag) of the strip so that it fills at most
// `fill` of the strip's lowest `visibleHeight` points and is centred in them.
void fitSymbolToVisiblePart(engine::Node& strip, int symbolTag, float visibleHeight, float fill);
