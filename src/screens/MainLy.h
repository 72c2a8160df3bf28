#pragma once
// MainLy: the main menu ("mainLayer"), the first screen after start-up. Start, the sound
// switch, the leaderboard, the maker's other apps, the contact strip and the three help pages,
// which are shown before the very first game and whose closing starts it.
//
// The six menu buttons come from the layout; the screen adds its own nodes to the root widget
// (background, Chinese title, contact strip) and to the layout's "help" panel (its background,
// the paged view, the dots and the title), and finds them again by tag. The help is closed
// (panel hidden, buttons touchable) or open (panel shown, buttons untouchable); init always
// leaves it closed. The paged view is built the first time the help opens and then kept.
#include "screens/BaseLayer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Button;
class PageView;
} // namespace engine

class MainLy : public BaseLayer {
public:
    // Tags of the nodes the screen adds to the root widget.
    static constexpr int BACKGROUND_TAG = 10;
    static constexpr int CN_TITLE_TAG = 11;
    static constexpr int CN_TITLE_Z = 1000;
    static constexpr int CONTACT_TAG = 20000;
    static constexpr int KEY_LEGEND_TAG = 30;  // the desktop key legend, a child of the root
    static constexpr int HELP_KEY_LEGEND_TAG = 31;  // the help's key legend, a child of "help"
    static constexpr int CONTACT_Z = 20000;
    static constexpr float CONTACT_HEIGHT = 100;
    static constexpr float CONTACT_SLIDE = 0.1f;
    // Tags and z-orders of the nodes on "help".
    static constexpr int PAGEVIEW_TAG = 1;
    static constexpr int PAGEVIEW_Z = 20000;
    static constexpr int DOT_TAG = 11;  // dot i (1 to 3) has tag DOT_TAG - 1 + i
    static constexpr int DOT_Z = 20001;
    static constexpr int HELP_TITLE_TAG = 100;
    static constexpr int HELP_TITLE_Z = 20002;
    static constexpr int HELP_PAGES = 3;
    static constexpr std::uint8_t DOT_DIM = 120;
    static constexpr std::uint8_t DOT_LIT = 255;

    MainLy(MyApp& app, std::unique_ptr<engine::Widget> root);

    void init() override;
    // Opens the help at its first page.
    void createHelpView();
    // The paged view's report: `page` is the current page, 0 for the first.
    void helpListener(int page);

    // Observers for tests and scripts.
    engine::PageView* helpView() const { return _helpView; }
    const std::vector<engine::Button*>& buttons() const { return _tbBtn; }
    bool isContactShown() const { return _showContact; }

protected:
    void registChildButton() override;
    void build() override;

private:
    void onStart();
    void onSound();
    void onRanking();
    void onMore();
    void onMail();
    void closeHelp();
    void buildHelpView(engine::Node& help);
    // On desktop platforms, a line of key help near the bottom edge of the parent.
    void addKeyLegend(engine::Node& parent, const char* english, const char* chinese, int z, int tag);
    void setButtonsTouchable(bool on);
    // The sound button shows the sound flag.
    void showSoundState(bool on);
    engine::Node* helpPanel() const;
    engine::Node* contactStrip() const;
    // The y of the mail button's position: where the strip lines up.
    float mailY() const;

    engine::PageView* _helpView = nullptr;
    std::vector<engine::Button*> _tbBtn;
    bool _showContact = false;
};
