#pragma once
// UIManager: owns the game's screens (built once from their layouts, kept for the process,
// held by the scene's tree), switches between them with their animations, finds widgets by
// name, wires buttons with the click sound, and plays sound effects only while sound is on.
#include "app/MyApp.h"
#include "screens/BaseLayer.h"

#include "engine/ui/Button.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class UIManager : public SharedObject {
public:
    struct uiName {
        static constexpr const char* UI_MAIN = "mainLayer";
        static constexpr const char* UI_GAME = "gameLayer";
        static constexpr const char* UI_RESULT = "resultLayer";
    };
    // The screen class of each screen key.
    using Factory = std::unique_ptr<BaseLayer> (*)(MyApp&, std::unique_ptr<engine::Widget>);
    static const std::map<std::string, Factory> layerName;
    using ButtonCallback = std::function<void(engine::Button&)>;
    using LongPressCallback = std::function<void(float x, float y)>;

    explicit UIManager(MyApp& app) : app_(app) {}

    BaseLayer* getLayer(const std::string& uiName);
    BaseLayer* replaceLayer(const std::string& uiName, std::function<void()> callFun = nullptr);
    void hideLayer(const std::string& uiName);
    void stopUIAction(BaseLayer* layer);
    static engine::Node* seekNodeByName(engine::Node* parent, const std::string& name);
    engine::Button* seekButton(engine::Node* parent, const std::string& name, ButtonCallback callbackended,
                               ButtonCallback callbackbegan = nullptr, LongPressCallback callbackchangan = nullptr);
    void playSound(const std::string& soundfile, bool enable = false);
    // Gives a button the picture "<stem>.png" and its pressed twin "<stem>_P.png".
    static void showButtonImages(engine::Button& button, const std::string& stem);
    void popLayer(const std::string& uiName);
    BaseLayer* pushTipsLayer(const std::string& uiName, std::function<void()> callback);

    // Counts switches; a pending hand-over of an older switch is dropped.
    std::uint64_t switchSerial() const { return serial_; }
    // Whether a switch is under way: from replaceLayer until the new screen's entry animation
    // has ended (the screen is then complete, its idle animation playing).
    bool isSwitching() const { return settled_ != serial_; }
    // Called when the entry begun during switch `serial` has ended.
    void entryEnded(std::uint64_t serial) {
        if (serial == serial_) settled_ = serial;
    }
    const std::map<std::string, BaseLayer*>& layers() const { return _layer; }

    bool _isPlayingMusic = true;
    int NumForADS_ = 0;  // the result screen's interstitial counter
    std::string currentUIName = uiName::UI_MAIN;

private:
    BaseLayer* build(const std::string& uiName, bool tips, std::function<void()> callback);

    MyApp& app_;
    std::map<std::string, BaseLayer*> _layer;
    std::uint64_t serial_ = 0;
    std::uint64_t settled_ = 0;
};
