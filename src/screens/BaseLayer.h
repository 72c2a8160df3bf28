#pragma once
// BaseLayer: the base of every screen. A full-screen layer that holds the root widget of the
// screen's layout (uiNode) and plays the layout's entry, idle and exit animations.
//
// Construction is two-phase, because a constructor cannot reach a subclass's overrides: the
// screen manager creates the object, then calls construct(), which runs registChildButton()
// and then build() (the screen's own construction).
#include "engine/core/Node.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <memory>
#include <string>

class MyApp;
class UIManager;
namespace engine { class AnimationLibrary; }

class BaseLayer : public engine::Node {
public:
    enum Type { COMMON = 1, MODAL = 2, TIPS = 3 };

    BaseLayer(MyApp& app, std::unique_ptr<engine::Widget> root);
    ~BaseLayer() override;

    void construct();
    // Adds the root widget to the layer, above whatever the layer holds already.
    void attachRoot();

    // Runs on every switch to the screen, before the previous screen leaves.
    virtual void init() {}
    // The form used when the screen is pushed as a tip; the default ignores the call-back.
    virtual void initWithCallback(std::function<void()>) { init(); }

    void beginUIAction(const std::string& uiName);
    void daijiUIAction(const std::string& uiName);
    void backUIAction(const std::string& uiName, const std::string& targetName, std::function<void()> callFun);
    // Stops the idle animation, if one runs.
    void stopIdle();
    // Plays the exit animation alone.
    void playExit(const std::string& uiName);

    // The player of the layouts' timeline animations.
    engine::AnimationLibrary& _actionMgr;
    Type replaceType = MODAL;
    engine::Widget* uiNode = nullptr;
    // Handle of the idle animation once started; 0 for none.
    engine::ActionId action = 0;

protected:
    // Wires the screen's buttons, once.
    virtual void registChildButton() {}
    // The screen's own construction, after its buttons are wired.
    virtual void build() {}
    UIManager& uiMgr() const;

    MyApp& app_;

private:
    std::unique_ptr<engine::Widget> pendingRoot_;
    engine::Node* mask_ = nullptr;
};
