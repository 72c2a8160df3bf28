#pragma once
// FightLy: the game screen ("gameLayer"): the board, the falling block, its touch control,
// matching and chains, and the flow of a game (start, rising rows, score and level, pause
// panel, game over, share picture).
//
// The rules of the board are not here: the model _tbNode (model/Board.h) and the rule
// functions beside it answer what clears, where blocks settle and where a move ends; the
// screen asks them and animates the answers.
//
// One header; the implementation is split by concern:
//   FightLyBoard.cpp     sizing and geometry, block kinds and draws, consistency sweep
//   FightLyFalling.cpp   the falling block: spawn, preview, highlight, moves and landing test
//   FightLyTouch.cpp     touch control
//   FightLyKeys.cpp      key control (keyboard and gamepad)
//   FightLyMatching.cpp  landing resolution, clearing, settle and chain passes, repair pass
//   FightLyFlow.cpp      construction, game start and clean-up, score and level
//   FightLyGrowth.cpp    the rising rows on the growth timer
//   FightLyPause.cpp     the pause button and panel
//   FightLyOver.cpp      game over, the share picture and the hand-over to the result screen
//   FightLyFixtures.cpp  the board fixtures of scripts and the board's dump
//
// Block nodes are children of the root widget (uiNode) at z-order 100 whose tag is their
// cell number; the model _tbNode and the nodes agree except while the sweep repairs them.
#include "board/ChainMarker.h"
#include "board/model/Board.h"
#include "board/model/Pace.h"
#include "screens/BaseLayer.h"

#include "engine/core/Actions.h"
#include "engine/core/Scheduler.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>
#include <vector>

namespace engine { class Label; }

class FightLy : public BaseLayer {
public:
    // --- constants (the four sized ones below are per object) ---
    static constexpr int MAX_COL = board::MAX_COL;
    static constexpr int GRAVITATION = 45;
    static constexpr int MIN_TOUCH_PIXEL = 5;
    static constexpr int MASK_LAYER_TAG = 900;
    static constexpr int MASK_BG_TAG = 901;
    static constexpr int UPTIP_TAG = 800;
    static constexpr int LEVEL_TAG = 801;
    static constexpr int BANNER_TAG = 910;
    static constexpr int TOUCH_PRE_ARRAY_SIZE = 3;
    static constexpr int TOUDH_ORIGIN = 0;
    static constexpr int TOUCH_OFFSET = 1;
    static constexpr int TOUCH_MOVEDOWN = 2;
    static constexpr int DEFAULT_GROWUP = board::DEFAULT_GROWUP;
    static constexpr int TOP_GROWUP = board::TOP_GROWUP;
    static constexpr int SCORE_GROWUP = board::SCORE_GROWUP;
    static constexpr int ADVERT_HEIGHT = 100;
    static constexpr float UPTIP_HIGHT_PER = 2.5f;
    static constexpr int SCORE_LABEL_TAG = 10;
    static constexpr int MARKER_TAG = 10;
    static constexpr int BLOCK_Z = 100;
    static constexpr int CLEARING_TAG_OFFSET = 1000;
    static constexpr int SYMBOL_TAG = 950;  // the colour-blind symbol, a child of a block
    static constexpr const char* SYMBOLS_KEY = "colourBlindSymbols";
    static constexpr const char* PAUSE_BUTTON = "Icon_Pause01";
    static constexpr const char* PAUSE_PANEL = "Icon_PaBlack01";
    static constexpr float HIDDEN_X = -1000;  // an x whose column lies wholly off the screen: hides the highlight
    static constexpr const char* GAME_MUSIC = "bkgin02.mp3";
    // The three palettes, red, green, blue, alpha.
    static const engine::Color4 colors[3][4];

    int MAX_ROW = 16;
    int INIT_ROW = 4;
    int NODE_WIDTH = 107;
    int NODE_HEIGHT = 71;

    using Cell = board::Cell;
    using CellList = board::CellList;
    using RowCol = board::RowCol;

    FightLy(MyApp& app, std::unique_ptr<engine::Widget> root);
    ~FightLy() override;

    // ----- the model's cells on the screen: geometry, block nodes, sizing -----
    float getX(int col) const;
    float getY(int row) const;
    int getTag(int row, int col) const;
    RowCol getPosByTag(int tag) const;
    RowCol getPosByPt(engine::Vec2 pos) const;
    // The column of an x-coordinate (touches, sideways targets).
    int columnOfX(float x) const;
    engine::Node* createNode(int colorId, int row, int col);
    int getRandColorId();
    void runColorAct(engine::Node* node, int colorId);
    // The model's answers, asked by the screen's own steps.
    int getMaxPosYAtCol(int col) const { return _tbNode.getMaxPosYAtCol(col); }
    bool IsInvalid(int row, int col) const { return _tbNode.IsInvalid(row, col); }
    void checkNodeTable();
    // Game-start steps: sizing with its log line, palette pick, empty model, initial rows.
    void sizeBoard();
    void pickPalette();
    void emptyModel();
    void createInitialRows();
    // The model cell (row, col); the cell must be on the board.
    Cell& cell(int row, int col);
    const Cell& cell(int row, int col) const;
    // The block node of a cell number on the root widget, or nullptr.
    engine::Node* blockNode(int tag) const;
    int colorCount() const { return static_cast<int>(_tbColor.size()); }
    int wildKind() const { return colorCount() + 1; }
    int bombKind() const { return colorCount() + 2; }

    // ----- the falling block -----
    void appear();
    void UpColorTip(int colorId, bool fade);
    void showBG(float x);
    bool isCurNodeExist();
    void translation(float x, bool hasAction);
    void dropOff(int col);
    void exchangeByTag(int dstCol);
    void stopActXY();

    // ----- touch control -----
    bool onTouch(const engine::TouchEvent& ev) override;
    int getTouchTrend(float x, float y);
    bool canTouch() const;

    // --- keys ---
    // Left/Right move the falling block a column, Down speeds its fall once per block, as the
    // swipes do; Pause/Back open the pause panel and, while it is open, Pause/Back/Confirm close it.
    void onKey(const engine::KeyEvent& e);

    // ----- matching, clearing and chains -----
    void disappear(int row, int col);
    void EliminateNode(bool bBlastSound);
    void EliminateNodeAct(int row, int col, bool bBlastSound);
    void ResetOctopusRow();
    engine::ActionPtr fallAction(float t, int h);
    void ResetOver();
    void continueEliminate();
    bool fixNodeTable();
    void pauseError(int row, int col);

    // ----- game flow -----
    void init() override;
    void showPauseUI(bool bPause);
    void reset();
    void setScore();
    void onGrowUp();
    void onOver();
    void screen();

    // ----- automation -----
    // Replaces the board with these rows (bottom-up, MAX_COL kinds each) and spawns at once.
    void fixtureBoard(const std::vector<std::vector<int>>& rows);
    // The next spawn, and only that one, takes this kind and column instead of its draws.
    void fixtureNext(int kind, int col);
    nlohmann::json dumpBoard() const;

    // ----- per-game state -----
    board::Board _tbNode;  // the board model, the one truth the block nodes follow
    std::vector<engine::Color4> _tbColor;
    engine::Node* _curNode = nullptr;
    int _nextNodeId = 0;
    float _speedY = 2;
    float _dropTime = 10;
    float _rangTime = 0.1f;
    int _curDstRow = 0;
    int _curDstCol = 0;
    engine::ActionId _actMoveX = 0;
    engine::ActionId _actMoveY = 0;
    engine::ActionId _actBegan = 0;  // the pending tap move, an action on the screen
    struct TouchRecord {
        engine::Node* node = nullptr;
        engine::Vec2 touchBegin;
    } _touch;
    std::vector<engine::Vec2> _tbTouchPt;
    int _touchTrend = TOUDH_ORIGIN;
    bool _isTouchTrend = false;
    bool _canTouch = true;
    engine::Node* _bgNode = nullptr;
    CellList _tbEliminate;
    CellList _tbDropElem;
    int _resetRowNum = 0;
    bool _isEliminate = false;
    long long _score = 0;
    int _level = 1;
    float _growUp = DEFAULT_GROWUP;
    engine::TimerId _handlerGrowUp = 0;
    bool _isOver = false;  // the game has ended; cleared by the next game start
    bool _canTouchBeforePause = true;  // _canTouch when the pause panel opened

protected:
    void registChildButton() override;
    void build() override;

private:
    // Each concern keeps its private helpers in its own section below.
    // --- board helpers ---
    // The colour of a kind: its palette colour, white for wild, red for bomb (white otherwise).
    engine::Color4 kindColor(int kind) const;
    // A rectangle in the look of a kind, with the kind's animation started; anchor (0, 0).
    std::unique_ptr<engine::Node> makeKindRect(int kind, engine::Size size);
    // Colour-blind symbols: the option (the store, else the settings' default); addSymbol
    // replaces the symbol child of a kind's rectangle (none while off, or for wild and bomb);
    // refreshSymbols applies the option to the blocks, the preview and the landing marker.
    // Symbols are looks only: no model, tag, position or score depends on them.
    bool symbolsOn() const;
    void addSymbol(engine::Node& rect, int kind);
    void fitTipSymbol(engine::Node& tip);  // into the part of the preview on the screen
    void refreshSymbols();
    // Answered for an off-board cell access, so a bad index never touches memory it must not.
    Cell offBoard_;
    // --- falling block helpers ---
    // The end of the spawn animation: first step down, next preview, fall, touches back on.
    void endSpawn(int col);
    // Runs a move of the falling block and keeps its handle in `handle` only while it still
    // runs (a zero-length move completes inside runAction, and its completion may already
    // have started the next move and stored that one's handle).
    void runBlockMove(engine::ActionPtr move, engine::ActionId& handle);
    // --- touch helpers ---
    // The falling block when the current touch began is still the falling block; the life
    // token guards against a new block that reuses a destroyed block's address.
    bool isTouchBlock() const;
    std::shared_ptr<bool> touchBlockLife_;
    // --- key helpers ---
    // The block the last Down key sped up (checked against _curNode), and its life token.
    engine::Node* keyDropNode_ = nullptr;
    std::shared_ptr<bool> keyDropLife_;
    // --- matching helpers ---
    // --- flow helpers ---
    // The pause panel's and the pause button's handlers.
    void onPause();
    void onContinue();
    void onRestart();
    void onHome();
    void onSound();
    void onMoreApps();
    // The sound button shows the sound flag.
    void showSoundState(bool on);
    // The symbols button shows the option's state, struck through while it is off.
    void showSymbolsState();
    void showMask(bool on);
    // A rising row: a new bottom row and every block but the falling one (at fallRow,
    // fallCol, 0 for none) a row higher, as `before` held them.
    void raiseRows(const board::Board& before, int fallRow, int fallCol);
    // After a rising row: the falling block of this kind takes the cell of its position,
    // lands there if the stack holds it, and otherwise has its slide and fall re-aimed.
    // True when it landed (its landing resolution has begun).
    bool settleFallingBlockAfterRise(int kind);
    // Starts the growth timer with this interval; cancelGrowTimer stops it if it runs.
    void startGrowTimer(float interval);
    void cancelGrowTimer();
    // Removes every node with a board tag from the root widget, the falling block included.
    void removeBoardNodes();
    void showLevelBanner(int level);
    // The step 1.5 s after game over: the result screen takes over with its scale-in.
    void handOverToResult();
    // The number of the share picture, drawn after reseeding from the clock.
    int shareNumber();
    // --- fixtures ---
    std::optional<std::pair<int, int>> fixtureNext_;

    // --- looks ---
    ChainMarker _chainMark;
    engine::Label* scoreLabel_ = nullptr;
    engine::Label* levelLabel_ = nullptr;
};
