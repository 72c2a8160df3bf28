#pragma once
// ResultLy: the result screen, shown after every game ("resultLayer"). It shows this game's
// score and the best score from before it, marks and stores a new best, offers the score
// panel, share, home, leaderboard, rate and retry buttons, asks the host for interstitials,
// and opens the rating prompt every fourth ended game until the player has agreed.
//
// Built once by the screen manager and kept for the process. The labels on the score panel
// (tags 11-15 of "Button_1") and the background (tag 10 of the root) are made once; the
// rating prompt (tags 900, 901 of the root) on its first showing, in the language of that
// moment, and afterwards only shown and hidden.
#include "screens/BaseLayer.h"

#include <memory>
#include <vector>

namespace engine {
class Button;
class Label;
}

class ResultLy : public BaseLayer {
public:
    static constexpr int MASK_LAYER_TAG = 900;

    ResultLy(MyApp& app, std::unique_ptr<engine::Widget> root);

    // Every switch to the screen: background once, "NEW" hidden, music, interstitial cadence.
    void init() override;
    // Called by game over right after the switch, with the score of the game just ended.
    void setScore(long long score);
    // Called by game over once per ended game, after the entry animation: counts the game
    // and opens the rating prompt when it is due.
    void PingFenON();
    // Opens the rating prompt, building it on first use.
    void PingFen();
    // The prompt's yes and no.
    void onOK();
    void onCancel();

protected:
    void registChildButton() override;
    void build() override;

private:
    // The label of that tag on the score panel, or nullptr.
    engine::Label* label(int tag) const;
    void share();
    void openRateLink();
    // Hides the prompt and plays the click (steps shared by yes and no).
    void closePrompt();
    void setButtonsTouch(bool on);

    // The six buttons, in the order "Button_1", "Button_12", "Button_7", "Button_8",
    // "Button_9", "Button_4" (those the layout holds); observers into uiNode.
    std::vector<engine::Button*> _btns;
    engine::Node* panel_ = nullptr;  // "Button_1", carrier of the labels
};
