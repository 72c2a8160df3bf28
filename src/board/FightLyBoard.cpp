// FightLy, board sizing and geometry: the sizing of the board to the device, the cell numbers
// as node tags, the mapping between cells and canvas points, the block kinds with their draws
// and looks, and the consistency sweep between the model and the block nodes.
//
// Rows count from 1 at the bottom, columns from 1 at the left; canvas y grows upward.
#include "board/FightLy.h"

#include "board/BlockEdge.h"
#include "board/PreviewSymbol.h"

#include "app/MyApp.h"

#include "engine/core/ColorRect.h"
#include "engine/core/Sprite.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

const engine::Color4 FightLy::colors[3][4] = {
    {{107, 221, 255, 255}, {0, 153, 204, 255}, {8, 99, 180, 255}, {0, 67, 123, 255}},
    {{172, 112, 138, 255}, {101, 53, 84, 255}, {150, 73, 87, 255}, {219, 180, 193, 255}},
    {{162, 232, 118, 255}, {2, 172, 3, 255}, {4, 101, 4, 255}, {241, 254, 198, 255}},
};

namespace {

constexpr engine::Color4 kWhite{255, 255, 255, 255};
constexpr engine::Color4 kRed{255, 0, 0, 255};

// The wild cycle: tint to a palette colour in 0.01 s, hold 0.15 s, for colours 1 to 3.
constexpr float kTintTime = 0.01f;
constexpr float kTintHold = 0.15f;
// A colour-blind symbol fills at most this fraction of its block's height.
constexpr float kSymbolFill = 0.8f;
// The bomb: 5 blinks a second.
constexpr float kBlinkTime = 1.0f;
constexpr int kBlinks = 5;

// Positions come out of actions as floats; a quotient this close to a whole number is taken
// as that number, so a block standing on an edge never maps to the cell beyond it.
constexpr double kEdgeSlack = 1e-6;

} // namespace

float FightLy::getX(int col) const { return static_cast<float>((col - 1) * NODE_WIDTH - 1); }

float FightLy::getY(int row) const { return static_cast<float>((row - 1) * NODE_HEIGHT + ADVERT_HEIGHT); }

int FightLy::getTag(int row, int col) const { return board::getTag(row, col); }

FightLy::RowCol FightLy::getPosByTag(int tag) const { return board::getPosByTag(tag); }

// The lowest row whose bottom edge is at or above y, and the leftmost column whose left edge
// is at or right of x - 2.
FightLy::RowCol FightLy::getPosByPt(engine::Vec2 pos) const {
    const double qy = (static_cast<double>(pos.y) - ADVERT_HEIGHT) / NODE_HEIGHT;
    const double qx = (static_cast<double>(pos.x) - 1) / NODE_WIDTH;
    const int row = static_cast<int>(std::ceil(qy - kEdgeSlack)) + 1;
    const int col = static_cast<int>(std::ceil(qx - kEdgeSlack)) + 1;
    return {row, col};
}

// A touch at x is in column c for (c - 1) * NODE_WIDTH + 1 <= x < c * NODE_WIDTH + 1.
int FightLy::columnOfX(float x) const {
    return static_cast<int>(std::floor((static_cast<double>(x) - 1) / NODE_WIDTH)) + 1;
}

engine::Color4 FightLy::kindColor(int kind) const {
    if (kind >= 1 && kind <= colorCount()) return _tbColor[static_cast<std::size_t>(kind - 1)];
    if (kind == bombKind()) return kRed;
    return kWhite;
}

std::unique_ptr<engine::Node> FightLy::makeKindRect(int kind, engine::Size size) {
    auto rect = std::make_unique<engine::ColorRect>(kindColor(kind), size);
    rect->setAnchor({0, 0});
    runColorAct(rect.get(), kind);
    return rect;
}

bool FightLy::symbolsOn() const {
    return app_.store().getBool(SYMBOLS_KEY, app_.settings().colourBlindSymbols);
}

void FightLy::addSymbol(engine::Node& rect, int kind) {
    while (engine::Node* old = rect.getChildByTag(SYMBOL_TAG)) old->removeFromParent();
    static constexpr const char* kFiles[] = {"sym_circle.png", "sym_triangle.png", "sym_square.png", "sym_diamond.png"};
    if (!symbolsOn() || kind < 1 || kind > colorCount() || kind > 4) return;
    auto symbol = std::make_unique<engine::Sprite>(app_.assets().image(kFiles[kind - 1]));
    const engine::Size box = rect.size();
    const engine::Size own = symbol->size();
    if (own.height <= 0 || box.height <= 0) return;
    // At most its own size, four fifths of the rectangle's height; the rectangle's own scale
    // (the preview strip is stretched sideways) is undone so the symbol keeps its shape.
    const float k = std::min(1.0f, box.height * kSymbolFill / own.height);
    symbol->setAnchor({0.5f, 0.5f});
    symbol->setPosition(box.width / 2, box.height / 2);
    symbol->setScale(k / rect.scaleX(), k / rect.scaleY());
    rect.addChild(std::move(symbol), 1, SYMBOL_TAG);
}

void FightLy::fitTipSymbol(engine::Node& tip) {
    fitSymbolToVisiblePart(tip, SYMBOL_TAG, app_.canvasSize().height - tip.position().y, kSymbolFill);
}

void FightLy::refreshSymbols() {
    for (int r = 1; r <= MAX_ROW && !_tbNode.empty(); ++r)
        for (int c = 1; c <= MAX_COL; ++c)
            if (engine::Node* node = blockNode(getTag(r, c))) addSymbol(*node, cell(r, c).val);
    if (engine::Node* tip = uiNode->getChildByTag(UPTIP_TAG)) {
        addSymbol(*tip, _nextNodeId);
        fitTipSymbol(*tip);
    }
    if (_bgNode && _curNode) {
        const auto [row, col] = getPosByTag(_curNode->tag());
        if (engine::Node* marker = _bgNode->getChildByTag(MARKER_TAG))
            addSymbol(*marker, _tbNode.kind(row, col));
    }
}

engine::Node* FightLy::createNode(int colorId, int row, int col) {
    const int r = app_.random().range(1, 100);
    int kind = colorId;
    if (colorId == -1) {
        kind = r >= 91 ? wildKind() : app_.random().range(1, colorCount());
    } else if (colorId == 0 || colorId < -1 || colorId > bombKind()) {
        if (colorId != 0) app_.log().error("FightLy:createNode bad colorId " + std::to_string(colorId));
        kind = r >= 96 ? bombKind() : r >= 91 ? wildKind() : app_.random().range(1, colorCount());
    }
    std::unique_ptr<engine::Node> rect =
        makeKindRect(kind, {static_cast<float>(NODE_WIDTH), static_cast<float>(NODE_HEIGHT)});
    rect->setPosition(getX(col), getY(row));
    addBlockEdge(*rect, app_.assets());
    addSymbol(*rect, kind);
    engine::Node* node = uiNode->addChild(std::move(rect), BLOCK_Z, getTag(row, col));
    cell(row, col).val = kind;
    return node;
}

int FightLy::getRandColorId() {
    const int r = app_.random().range(1, 100);
    if (r >= 96) return bombKind();
    if (r >= 91) return wildKind();
    return app_.random().range(1, colorCount());
}

void FightLy::runColorAct(engine::Node* node, int colorId) {
    if (!node) return;
    if (colorId == wildKind() && colorCount() >= 3) {
        std::vector<engine::ActionPtr> cycle;
        for (int i = 0; i < 3; ++i) {
            cycle.push_back(engine::tintTo(kTintTime, _tbColor[static_cast<std::size_t>(i)].rgb()));
            cycle.push_back(engine::delayTime(kTintHold));
        }
        node->runAction(engine::repeatForever(engine::sequence(std::move(cycle))));
    } else if (colorId == bombKind()) {
        node->runAction(engine::repeatForever(engine::blink(kBlinkTime, kBlinks)));
    }
}

// Pass 1 empties model cells that lost their node; pass 2 removes nodes standing in empty
// cells. Afterwards every cell with a kind has its node and no empty cell has one.
void FightLy::checkNodeTable() {
    if (_tbNode.empty()) return;
    for (int row = 1; row <= MAX_ROW; ++row) {
        for (int col = 1; col <= MAX_COL; ++col) {
            Cell& c = cell(row, col);
            if (c.val > 0 && !blockNode(getTag(row, col))) {
                app_.log().error("FightLy:checkNodeTable\t" + std::to_string(row) + "\t" + std::to_string(col) + "\t" +
                                 std::to_string(c.val));
                c.val = 0;
            }
        }
    }
    for (int row = 1; row <= MAX_ROW; ++row) {
        for (int col = 1; col <= MAX_COL; ++col) {
            if (cell(row, col).val != 0) continue;
            if (engine::Node* n = blockNode(getTag(row, col))) {
                app_.log().error("FightLy:checkNodeTable\t" + std::to_string(row) + "\t" + std::to_string(col));
                n->removeFromParent();
            }
        }
    }
}

// Rows by the device's pixel height (not the canvas); cells fill the canvas above the strip
// left for the banner with rows 1 to MAX_ROW - 1.
void FightLy::sizeBoard() {
    const int pixelH = app_.options().frameHeight;
    const int pixelW = app_.options().frameWidth;
    if (pixelH == 960 || pixelH == 1920) {
        MAX_ROW = 14;
        INIT_ROW = 3;
    } else if (pixelH == 1024 || pixelH == 2048) {
        MAX_ROW = 12;
        INIT_ROW = 3;
    } else {
        MAX_ROW = 16;
        INIT_ROW = 4;
    }
    const engine::Size canvas = app_.canvasSize();
    std::ostringstream line;
    line << pixelH << '\t' << pixelW << '\t' << canvas.height << '\t' << canvas.width;
    app_.log().info(line.str());
    NODE_WIDTH = static_cast<int>(std::floor(canvas.width / MAX_COL));
    NODE_HEIGHT = static_cast<int>(std::floor((canvas.height - ADVERT_HEIGHT) / (MAX_ROW - 1)));
}

void FightLy::pickPalette() {
    const int k = app_.random().range(1, 3);
    _tbColor.assign(std::begin(colors[k - 1]), std::end(colors[k - 1]));
}

void FightLy::emptyModel() { _tbNode = board::Board(MAX_ROW, colorCount()); }

// Colour and wild blocks only; groups they happen to form stay until a landing reaches them.
void FightLy::createInitialRows() {
    for (int row = 1; row <= INIT_ROW; ++row)
        for (int col = 1; col <= MAX_COL; ++col) createNode(-1, row, col);
}

FightLy::Cell& FightLy::cell(int row, int col) {
    if (IsInvalid(row, col)) {
        app_.log().error("FightLy:cell off the board\t" + std::to_string(row) + "\t" + std::to_string(col));
        offBoard_ = Cell{row, col, 0};
        return offBoard_;
    }
    return _tbNode.at(row, col);
}

const FightLy::Cell& FightLy::cell(int row, int col) const {
    static const Cell kNone{};
    if (IsInvalid(row, col)) {
        app_.log().error("FightLy:cell off the board\t" + std::to_string(row) + "\t" + std::to_string(col));
        return kNone;
    }
    return _tbNode.at(row, col);
}

engine::Node* FightLy::blockNode(int tag) const { return uiNode ? uiNode->getChildByTag(tag) : nullptr; }
