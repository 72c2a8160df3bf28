/*
 * Shows the result of a finished game and asks for a rating from time to time. The labels are
 * created once on the score panel and found again by tag, so a missing panel leaves the buttons
 * working and the label code idle. On each visit init has to run before setScore, since init hides
 * the mark that setScore may show. The best score, the count of ended games and the player's
 * consent live in the store and so outlast the process, while the Android interstitial count lives
 * in the screen manager. While the rating prompt is open the screen's own buttons are switched
 * off, and either answer switches them on again.
 */
#include "screens/ResultLy.h"

#include "app/MyApp.h"
#include "screens/UIManager.h"

#include "engine/core/ColorRect.h"
#include "engine/core/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kBackgroundTag = 10;
constexpr int kScoreTag = 12;
constexpr int kBestTag = 14;
constexpr int kNewTag = 15;
constexpr int kRetryDue = 4;  // ended games between rating prompts
constexpr float kNewGap = 8;  // least gap between the score and its "NEW" mark

constexpr engine::Color3 kLabelGrey{50, 50, 50};

// The store keys of this screen.
constexpr const char* kBestKey = "score";
constexpr const char* kRetryKey = "retryNum";
constexpr const char* kAgreedKey = "isPingFen";

} // namespace

ResultLy::ResultLy(MyApp& app, std::unique_ptr<engine::Widget> root) : BaseLayer(app, std::move(root)) {}

void ResultLy::registChildButton() {
    UIManager& mgr = uiMgr();
    // No action of its own, but wiring it through seekButton still gives it the click sound.
    mgr.seekButton(uiNode, "Button_1", nullptr);
    mgr.seekButton(uiNode, "Button_12", [this](engine::Button&) { share(); });
    mgr.seekButton(uiNode, "Button_7", [&mgr](engine::Button&) { mgr.replaceLayer(UIManager::uiName::UI_MAIN); });
    mgr.seekButton(uiNode, "Button_8", [this](engine::Button&) {
        // On other platforms the button only makes its click sound.
        if (app_.isIos()) app_.host().showGameCenter();
    });
    mgr.seekButton(uiNode, "Button_9", [this](engine::Button&) {
        if (app_.isAndroid()) app_.host().rate();
        else openRateLink();
    });
    mgr.seekButton(uiNode, "Button_4", [&mgr](engine::Button&) { mgr.replaceLayer(UIManager::uiName::UI_GAME); });
}

void ResultLy::build() {
    panel_ = uiNode->getChildByName("Button_1");
    if (!panel_) {
        app_.log().error("ResultLy:build no Button_1 under the layout's root");
    } else {
        struct LabelLook {
            int tag;
            const char* text;
            const char* font;
            int size;
            float y;  // 0: placed later
            engine::Color3 color;
        };
        const LabelLook looks[] = {
            {11, "SCORE", "Arial-BoldMT", 28, 230, kLabelGrey}, {kScoreTag, "80", "Arial-BoldMT", 60, 170, kLabelGrey},
            {13, "BEST", "Arial-BoldMT", 28, 110, kLabelGrey},  {kBestTag, "78", "Arial-BoldMT", 60, 50, kLabelGrey},
            {kNewTag, "NEW", "Arial", 28, 0, {255, 0, 0}},
        };
        const float w = panel_->size().width;
        for (const LabelLook& s : looks) {
            auto label = std::make_unique<engine::Label>(app_.assets().font(s.font, s.size), s.text);
            label->setColor(s.color);
            // "NEW" has y 0 and gets its place in setScore, which needs the width of the score.
            if (s.y > 0) label->setPosition(w / 2, s.y);
            panel_->addChild(std::move(label), 0, s.tag);
        }
    }
    // Names that are missing or belong to another kind of widget are skipped, so setButtonsTouch
    // needs no null check.
    for (const char* name : {"Button_1", "Button_12", "Button_7", "Button_8", "Button_9", "Button_4"})
        if (auto* b = dynamic_cast<engine::Button*>(UIManager::seekNodeByName(uiNode, name))) _btns.push_back(b);
}

engine::Label* ResultLy::label(int tag) const {
    return panel_ ? dynamic_cast<engine::Label*>(panel_->getChildByTag(tag)) : nullptr;
}

void ResultLy::init() {
    if (!uiNode->getChildByTag(kBackgroundTag))
        uiNode->addChild(std::make_unique<engine::ColorRect>(engine::Color4{232, 216, 208, 255}, app_.canvasSize()), 0,
                         kBackgroundTag);
    // Clears the mark left by an earlier record; setScore only ever turns it on.
    if (engine::Label* mark = label(kNewTag)) mark->setVisible(false);
    UIManager& mgr = uiMgr();
    if (mgr._isPlayingMusic) app_.audio().playMusic("bkgin.mp3", true);
    if (app_.isAndroid()) {
        // Every second entry within the process.
        if (++mgr.NumForADS_ % 2 == 0) {
            // The count goes 0, 1, 2 and back to 0, so the second, fourth and sixth entries ask
            // for an advertisement. It is kept in the manager and starts again with the process.
            app_.host().showInterstritial();
            mgr.NumForADS_ = 0;
        }
    } else if (app_.isIos()) {
        // Unlike Android, iOS asks on every entry.
        app_.host().showInterstitial();
    }
}

// Shows the best score as it stood before this game, then stores a new one. With 78 stored and a
// score of 80, the labels read 80 and 78, the mark appears and 80 is saved. A tie returns early:
// no mark, no write and no leaderboard entry.
void ResultLy::setScore(long long score) {
    engine::KeyValueStore& store = app_.store();
    const long long best = store.getInt(kBestKey, 0);
    if (engine::Label* l = label(kScoreTag)) l->setText(std::to_string(score));
    if (engine::Label* l = label(kBestTag)) l->setText(std::to_string(best));
    if (best >= score) return;
    if (engine::Label* mark = label(kNewTag)) {
        // 100 points right of the score's centre, pushed further out when a long score
        // would reach under the mark.
        float dx = 100;
        // Half of both widths plus the gap is the least distance between the centres. A score 200
        // wide and a mark 60 wide give 130 + 8 = 138, which replaces 100; a score 100 wide gives
        // 88, so 100 stays. The score's text must already be set, as it is above.
        if (engine::Label* shown = label(kScoreTag))
            dx = std::max(dx, (shown->size().width + mark->size().width) / 2 + kNewGap);
        mark->setVisible(true);
        // panel_ needs no check here, because label() finds a mark only when the panel exists. The
        // height is that of the score label.
        mark->setPosition(panel_->size().width / 2 + dx, 170);
    }
    store.setInt(kBestKey, score);
    if (app_.isIos()) app_.host().submitLeaderboard1(score);
}

// Sends the stored best, not the score of this game; after a record the two are equal because
// setScore has saved it. Platform and language together pick one of four host calls.
void ResultLy::share() {
    const long long best = app_.store().getInt(kBestKey, 0);
    HostBridge& host = app_.host();
    const bool chinese = app_.isChinese();
    if (app_.isAndroid()) chinese ? host.sendMsgToTimeLine(best) : host.sendMsgToFaceBook(best);
    else chinese ? host.sendImageContent(best) : host.shareAction(best);
}

void ResultLy::openRateLink() {
    const std::string& link = app_.settings().rateLink;
    if (link.empty()) {
        app_.log().info("ResultLy:openRateLink no rate link configured");
        return;
    }
    app_.services().openUrl(link);
}

// The count is saved before the consent check, so it keeps growing even after the player has
// agreed. Without consent, a stored 3 becomes 4, is set back to 0 and opens the prompt.
void ResultLy::PingFenON() {
    engine::KeyValueStore& store = app_.store();
    const long long count = store.getInt(kRetryKey, 0) + 1;
    store.setInt(kRetryKey, count);
    if (store.getBool(kAgreedKey, false)) return;
    if (count >= kRetryDue) {
        // Reset before the prompt opens, so a refusal is followed by four more games before the
        // next one.
        store.setInt(kRetryKey, 0);
        PingFen();
    }
}

// Opens the prompt as two siblings under the root: a dark mask and, one z-order higher, the card
// with its two buttons. Both are found by tag on later calls and only made visible again. The
// screen's buttons stay off until onOK or onCancel runs.
void ResultLy::PingFen() {
    setButtonsTouch(false);
    engine::Node* mask = uiNode->getChildByTag(MASK_LAYER_TAG);
    engine::Node* card = uiNode->getChildByTag(MASK_LAYER_TAG + 1);
    if (!mask) {
        const engine::Size screen = app_.canvasSize();
        mask = uiNode->addChild(std::make_unique<engine::ColorRect>(engine::Color4{0, 0, 0, 200}, screen), 20000,
                                MASK_LAYER_TAG);
        // The language is fixed here, at the first showing.
        const bool chinese = app_.isChinese();
        // The suffix goes before the picture ending: "button_yes" becomes "button_yesCN.png" and,
        // when pressed, "button_yesCN_P.png".
        const std::string suffix = chinese ? "CN" : "";
        auto bg = std::make_unique<engine::ImageView>(&app_.assets());
        bg->loadTexture(chinese ? "pinfenBgCN.png" : "pinfenBg.png");
        bg->setPosition(screen.width / 2, screen.height / 2 + 100);
        bg->setScale(1.1f);
        bg->setTouchEnabled(true);  // claims touches that miss yes and no
        // Taken after the texture is loaded, since the buttons are placed from the card's size. On
        // a card of 600 by 400, yes lands at (430, 68) and no at (170, 68).
        const engine::Size b = bg->size();
        struct Choice {
            const char* name;
            std::string image;
            float dx;
            void (ResultLy::*onClick)();
        };
        const Choice choices[] = {
            {"rateYes", "button_yes" + suffix, 130, &ResultLy::onOK},
            {"rateNo", "button_no" + suffix, -130, &ResultLy::onCancel},
        };
        for (const Choice& c : choices) {
            auto button = std::make_unique<engine::Button>(&app_.assets());
            button->setName(c.name);
            UIManager::showButtonImages(*button, c.image);
            button->setAnchor({0.5f, 0.5f});
            button->setPosition(b.width / 2 + c.dx, b.height * 0.17f);
            // The member pointer is copied into the handler because the choices array is gone by
            // the time of a click. These buttons bypass seekButton, so closePrompt plays their
            // click sound.
            button->setClickHandler([this, fn = c.onClick](engine::Button&) { (this->*fn)(); });
            bg->addChild(std::move(button));
        }
        card = uiNode->addChild(std::move(bg), 20001, MASK_LAYER_TAG + 1);
    }
    mask->setVisible(true);
    if (card) card->setVisible(true);
}

// Stores the consent, which keeps PingFenON from opening the prompt again, then leads to the
// rating page. On platforms other than Android and iOS nothing is opened.
void ResultLy::onOK() {
    closePrompt();
    app_.store().setBool(kAgreedKey, true);
    if (app_.isAndroid()) app_.host().rate();
    else if (app_.isIos()) openRateLink();
    setButtonsTouch(true);
}

// The stored false lets PingFenON go on asking.
void ResultLy::onCancel() {
    closePrompt();
    app_.store().setBool(kAgreedKey, false);
    setButtonsTouch(true);
}

void ResultLy::closePrompt() {
    for (int tag : {MASK_LAYER_TAG, MASK_LAYER_TAG + 1})
        if (engine::Node* n = uiNode->getChildByTag(tag)) n->setVisible(false);
    uiMgr().playSound("button.wav");
}

void ResultLy::setButtonsTouch(bool on) {
    for (engine::Button* b : _btns) b->setTouchEnabled(on);
}
