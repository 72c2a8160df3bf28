/*
 * Drives the main menu: its buttons, the contact strip that slides in from below, and the help
 * pages. The buttons are wired first, build then adds the nodes the layout lacks, and init resets
 * the screen on every switch to it. The help is built on its first opening and kept; while it is
 * open the menu's buttons are disabled, and closing it enables them again. The stored first-help
 * flag decides whether Start leads to the help or straight to the game, and the sound flag lives
 * both in the screen manager and in the store.
 */
#include "screens/MainLy.h"

#include "app/MyApp.h"
#include "screens/UIManager.h"

#include "engine/core/Actions.h"
#include "engine/core/ColorRect.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Panel.h"

#include <string>

namespace {

const engine::Color4 kSand{232, 216, 208, 255};
const engine::Color4 kStripGrey{168, 160, 156, 255};
const engine::Color3 kHelpTitleBlue{8, 99, 180};

// The buttons disabled while the help is open. A button added to the menu must be listed here as
// well as wired in registChildButton, or it stays touchable behind the help.
const char* const kButtonNames[] = {"Icon_Start01", "Icon_StVoice", "Icon_StRanking01",
                                    "Icon_StMore01", "Icon_StMail",  "Button_8"};
constexpr const char* kTitleName = "Icon_StName01";
constexpr const char* kSoundOn = "Icon_StVoice_ON01";  // pictures: <name>.png and <name>_P.png
constexpr const char* kSoundOff = "Icon_StVoice_Off01";
constexpr const char* kMusic = "bkgin.mp3";
constexpr const char* kFirstHelp = "firstHelp";
constexpr const char* kSoundKey = "ISPLAYINGMUSIC";

constexpr float kHelpPictureScale = 0.8f;
constexpr float kDotScale = 0.9f;
constexpr float kDotY = 130;
constexpr float kDotSpacing = 50;
constexpr float kHelpTitleBelowTop = 100;
// Offset of the close button from the canvas centre: 256 to the right and 387.6 up.
const engine::Vec2 kCloseFromCentre{256, 387.6f};
// The contact text keeps this much of the strip free at each end.
constexpr float kStripTextMargin = 12;
// The key legend of desktop play, a line near the bottom edge (under the contact strip).
constexpr const char* kKeyLegend = "Enter start \u00b7 \u2190/\u2192 move \u00b7 \u2193 drop \u00b7 P pause \u00b7 F11 full screen";
// The same in Chinese, in a face that has its characters.
constexpr const char* kKeyLegendChinese =
    "\u56de\u8f66 \u5f00\u59cb \u00b7 \u2190/\u2192 \u79fb\u52a8 \u00b7 \u2193 \u52a0\u901f \u00b7 P \u6682\u505c \u00b7 F11 \u5168\u5c4f";
// While the help is open.
constexpr const char* kHelpKeyLegend = "\u2190/\u2192 turn the pages \u00b7 Enter on the last page closes the help";
constexpr const char* kHelpKeyLegendChinese =
    "\u2190/\u2192 \u7ffb\u9875 \u00b7 \u6700\u540e\u4e00\u9875\u6309\u56de\u8f66\u5173\u95ed";
constexpr const char* kChineseFont = "Noto Sans CJK SC";
constexpr float kKeyLegendY = 24;
const engine::Color3 kKeyLegendColor{120, 110, 105};

bool isDesktop(engine::Platform p) {
    return p == engine::Platform::Linux || p == engine::Platform::Mac || p == engine::Platform::Windows;
}

} // namespace

MainLy::MainLy(MyApp& app, std::unique_ptr<engine::Widget> root) : BaseLayer(app, std::move(root)) {}

void MainLy::registChildButton() {
    // The handlers capture this screen. Button_8 opens the help whenever it is pressed, whereas
    // Start does so only while the first-help flag is set.
    UIManager& mgr = uiMgr();
    mgr.seekButton(uiNode, "Icon_Start01", [this](engine::Button&) { onStart(); });
    mgr.seekButton(uiNode, "Icon_StVoice", [this](engine::Button&) { onSound(); });
    mgr.seekButton(uiNode, "Icon_StRanking01", [this](engine::Button&) { onRanking(); });
    mgr.seekButton(uiNode, "Icon_StMore01", [this](engine::Button&) { onMore(); });
    mgr.seekButton(uiNode, "Icon_StMail", [this](engine::Button&) { onMail(); });
    mgr.seekButton(uiNode, "Button_8", [this](engine::Button&) { createHelpView(); });
}

void MainLy::build() {
    const engine::Size canvas = app_.canvasSize();

    // The Chinese title takes the place of the layout's title. It keeps the layout name, so
    // the layout's animations drive it as they drove the picture it replaces.
    if (app_.isChinese()) {
        if (engine::Node* title = UIManager::seekNodeByName(uiNode, kTitleName)) {
            // The height is read before the title is removed, because its parent owns it and the
            // node must not be used afterwards.
            const float y = title->position().y;
            title->removeFromParent();
            auto cn = std::make_unique<engine::ImageView>(&app_.assets());
            cn->loadTexture("Icon_StName02.png");
            cn->setName(kTitleName);
            cn->setPosition(canvas.width / 2, y);
            uiNode->addChild(std::move(cn), CN_TITLE_Z, CN_TITLE_TAG);
        } else {
            app_.log().error("MainLy:build no widget Icon_StName01");
        }
    }

    // A backing of canvas size covers the menu behind the help. It is added here and not in init,
    // which would add another on every switch.
    if (engine::Node* help = helpPanel())
        help->addChild(std::make_unique<engine::ColorRect>(kSand, canvas));

    _tbBtn.clear();
    for (const char* name : kButtonNames) {
        // A missing node and a node of another type both give null. The null is logged and stored,
        // and setButtonsTouchable skips it.
        auto* b = dynamic_cast<engine::Button*>(UIManager::seekNodeByName(uiNode, name));
        if (!b) app_.log().error(std::string("MainLy:build no button ") + name);
        _tbBtn.push_back(b);
    }

    // The contact strip waits just below the bottom edge, at the left edge.
    auto strip = std::make_unique<engine::ColorRect>(kStripGrey, engine::Size{canvas.width * 5 / 7, CONTACT_HEIGHT});
    // With the anchor at the lower left corner, a y of -CONTACT_HEIGHT puts the strip's top edge
    // exactly on the bottom edge of the canvas.
    strip->setAnchor({0, 0});
    strip->setPosition(0, -CONTACT_HEIGHT);
    auto text = std::make_unique<engine::Label>(app_.assets().font("Arial", 28),
                                                "Contact Us: " + app_.settings().contactMail);
    const engine::Size stripSize = strip->size();
    text->setPosition(stripSize.width / 2, stripSize.height / 2);
    // A long address is shrunk to fit rather than cut by the strip's end.
    const float room = stripSize.width - 2 * kStripTextMargin;
    // On a canvas 700 wide the strip is 500 and the room 476, so a text 600 wide is scaled to
    // about 0.79. A text that fits keeps its size, as it is never enlarged.
    if (text->size().width > room) text->setScale(room / text->size().width);
    strip->addChild(std::move(text), 1);
    uiNode->addChild(std::move(strip), CONTACT_Z, CONTACT_TAG);

    addKeyLegend(*uiNode, kKeyLegend, kKeyLegendChinese, 1, KEY_LEGEND_TAG);
}

void MainLy::addKeyLegend(engine::Node& parent, const char* english, const char* chinese, int z, int tag) {
    // The legend is left out on phones and also on a desktop run with the touch screen option, so
    // its tag may find no node.
    if (!isDesktop(app_.services().platform()) || app_.options().touchScreen) return;
    const bool zh = app_.isChinese();
    auto legend = std::make_unique<engine::Label>(app_.assets().font(zh ? kChineseFont : "Arial", 20), zh ? chinese : english);
    legend->setColor(kKeyLegendColor);
    legend->setPosition(app_.canvasSize().width / 2, kKeyLegendY);
    parent.addChild(std::move(legend), z, tag);
}

void MainLy::init() {
    // init runs on every switch, so the tag lookup keeps the background from being added twice.
    if (!uiNode->getChildByTag(BACKGROUND_TAG))
        uiNode->addChild(std::make_unique<engine::ColorRect>(kSand, app_.canvasSize()), 0, BACKGROUND_TAG);
    // Undoes what an open help may have left behind. The built pages stay under the hidden panel
    // for the next opening.
    setButtonsTouchable(true);
    if (engine::Node* help = helpPanel()) help->setVisible(false);
    // The manager's flag outlives a visit to this screen, so a player who turned the sound off
    // finds it off on return and no music is started.
    const bool on = uiMgr()._isPlayingMusic;
    showSoundState(on);
    if (on) app_.audio().playMusic(kMusic, true);
}

void MainLy::onStart() {
    if (engine::Node* strip = contactStrip()) {
        // A slide still running would go on moving the strip after its position is set, so it is
        // stopped first. The flag is cleared below to match, and the next press of the mail button
        // slides the strip in.
        strip->stopAllActions();
        strip->setPosition(0, -(mailY() + CONTACT_HEIGHT / 2));
    }
    _showContact = false;
    // The default of true makes a fresh store count as the first time. The flag is cleared when
    // the help is closed, not here, so quitting with the help open shows it again at the next
    // start.
    if (app_.store().getBool(kFirstHelp, true)) {
        createHelpView();
        return;
    }
    uiMgr().replaceLayer(UIManager::uiName::UI_GAME);
}

void MainLy::onSound() {
    UIManager& mgr = uiMgr();
    if (mgr._isPlayingMusic) {
        app_.audio().pauseMusic();
        showSoundState(false);
        // init reads the manager's flag and the store keeps the choice; both are changed together,
        // here and in the other branch, so that they agree.
        mgr._isPlayingMusic = false;
        app_.store().setBool(kSoundKey, false);
    } else {
        app_.audio().playMusic(kMusic, true);
        showSoundState(true);
        mgr._isPlayingMusic = true;
        app_.store().setBool(kSoundKey, true);
    }
}

void MainLy::onRanking() {
    // On other platforms the button does nothing.
    if (app_.isIos()) app_.host().showGameCenter();
}

void MainLy::onMore() {
    // Android leaves the choice of page to the host; elsewhere the configured link is opened, and
    // an empty one is only logged.
    if (app_.isAndroid()) {
        app_.host().gotoMore();
        return;
    }
    const std::string& link = app_.settings().appsLink;
    if (link.empty()) {
        app_.log().info("MainLy:more no link to the maker's apps is configured");
        return;
    }
    app_.services().openUrl(link);
}

void MainLy::onMail() {
    engine::Node* strip = contactStrip();
    if (!strip) {
        app_.log().error("MainLy:mail no contact strip");
        return;
    }
    // The shown strip is centred on the mail button's height. With the button at y 100 and a strip
    // 60 high, it slides to y 70 and covers 70 to 130; hidden, it goes to -70, its top edge at
    // -10.
    const float y = mailY();
    const float half = CONTACT_HEIGHT / 2;
    // Stopping the old slide keeps two moves from pulling at the strip. The targets are absolute
    // positions, so a press in mid-slide still ends in the right place.
    strip->stopAllActions();
    if (_showContact) {
        strip->runAction(engine::moveTo(CONTACT_SLIDE, {0, -(y - half)}));
        // The flag records where the strip is heading, not where it is, so a second press during
        // the slide reverses it.
        _showContact = false;
    } else {
        strip->runAction(engine::moveTo(CONTACT_SLIDE, {0, y - half}));
        _showContact = true;
    }
}

void MainLy::createHelpView() {
    engine::Node* help = helpPanel();
    if (!help) {
        app_.log().error("MainLy:createHelpView no panel help");
        return;
    }
    help->setVisible(true);
    // The view must exist before it is scrolled. A reopened help reuses it and starts from the
    // first page, without animation.
    if (!_helpView) buildHelpView(*help);
    _helpView->scrollToPage(0, false);
    // Stays in force until closeHelp or init enables the buttons again.
    setButtonsTouchable(false);
}

void MainLy::buildHelpView(engine::Node& help) {
    const engine::Size canvas = app_.canvasSize();
    const engine::Vec2 centre{canvas.width / 2, canvas.height / 2};

    auto view = std::make_unique<engine::PageView>();
    view->setAnchor({0, 0});
    view->setPosition(0, 0);
    view->setSize(canvas);
    for (int i = 1; i <= HELP_PAGES; ++i) {
        auto page = std::make_unique<engine::Panel>(&app_.assets());
        auto picture = std::make_unique<engine::ImageView>(&app_.assets());
        // Pages count from 1 in the picture names, so the first is help01.png, but from 0 in the
        // page view. The fixed "0" suits single digits only.
        picture->loadTexture("help0" + std::to_string(i) + ".png");
        picture->setScale(kHelpPictureScale);
        picture->setPosition(centre);
        // The picture takes no touches of its own, leaving them to the page view's swipes.
        picture->setTouchEnabled(false);
        page->addChild(std::move(picture));
        // Only the last page has a close button. The key handling finds it by the name set here,
        // so the two must change together.
        if (i == HELP_PAGES) {
            // Wired directly: closing makes no click sound.
            auto close = std::make_unique<engine::Button>(&app_.assets());
            close->loadTextureNormal("OFF.png");
            close->setName("helpClose");
            close->setPosition(centre + kCloseFromCentre);
            close->setClickHandler([this](engine::Button&) { closeHelp(); });
            page->addChild(std::move(close), 1);
        }
        view->addPage(std::move(page));
    }
    view->setPageChangedHandler([this](int page) { helpListener(page); });
    // The panel now owns the view, and _helpView is a plain pointer to it that also marks the help
    // as built.
    _helpView = help.addChild(std::move(view), PAGEVIEW_Z, PAGEVIEW_TAG);

    for (int i = 1; i <= HELP_PAGES; ++i) {
        auto dot = std::make_unique<engine::Sprite>(app_.assets().image("Icon_Stspot01.png"));
        dot->setAnchor({0.5f, 0.5f});
        dot->setScale(kDotScale);
        // The dots stand 50 apart: the first lands at centre - 100 + 50, 50 to the left, the
        // second on the centre and the third 50 to the right. This is symmetrical for three pages,
        // so another page count needs a new offset.
        dot->setPosition(centre.x - 2 * kDotSpacing + kDotSpacing * static_cast<float>(i), kDotY);
        // The tag comes to DOT_TAG for the first dot, DOT_TAG + 1 for the second, which matches
        // the zero-based page helpListener is given.
        help.addChild(std::move(dot), DOT_Z, DOT_TAG - 1 + i);
    }

    if (!help.getChildByTag(HELP_TITLE_TAG)) {
        auto title = std::make_unique<engine::Label>(app_.assets().font("Arial-BoldMT", 60), "HOW TO PLAY");
        title->setColor(kHelpTitleBlue);
        title->setPosition(centre.x, canvas.height - kHelpTitleBelowTop);
        help.addChild(std::move(title), HELP_TITLE_Z, HELP_TITLE_TAG);
    }
    // As a child of the help panel, this legend appears and disappears with it.
    addKeyLegend(help, kHelpKeyLegend, kHelpKeyLegendChinese, HELP_TITLE_Z, HELP_KEY_LEGEND_TAG);
    _helpView->layoutPages();
}

void MainLy::helpListener(int page) {
    engine::Node* help = helpPanel();
    if (!help) return;
    // All dots are set on each change, so the one lit before is dimmed without being remembered. A
    // dot that is not found is passed over.
    for (int i = 0; i < HELP_PAGES; ++i)
        if (engine::Node* dot = help->getChildByTag(DOT_TAG + i)) dot->setOpacity(i == page ? DOT_LIT : DOT_DIM);
}

void MainLy::closeHelp() {
    if (engine::Node* help = helpPanel()) help->setVisible(false);
    setButtonsTouchable(true);
    // Only the store is asked, not how the help was opened: the first closing leads to the game
    // even when the help came from Button_8. Later closings return to the menu.
    if (app_.store().getBool(kFirstHelp, true)) {
        uiMgr().replaceLayer(UIManager::uiName::UI_GAME);
        app_.store().setBool(kFirstHelp, false);
    }
}

void MainLy::setButtonsTouchable(bool on) {
    for (engine::Button* b : _tbBtn)
        if (b) b->setTouchEnabled(on);
}

void MainLy::showSoundState(bool on) {
    // Looked up by name and type, so a layout without this button leaves the sound working and
    // only the picture unchanged.
    auto* b = dynamic_cast<engine::Button*>(UIManager::seekNodeByName(uiNode, "Icon_StVoice"));
    if (!b) return;
    // The pressed twin follows, so a press shows the state the button is in.
    UIManager::showButtonImages(*b, on ? kSoundOn : kSoundOff);
}

engine::Node* MainLy::helpPanel() const { return uiNode->getChildByName("help"); }

engine::Node* MainLy::contactStrip() const { return uiNode->getChildByTag(CONTACT_TAG); }

float MainLy::mailY() const {
    engine::Node* mail = UIManager::seekNodeByName(uiNode, "Icon_StMail");
    // Gives 0 when the layout has no mail button.
    return mail ? mail->position().y : 0;
}
