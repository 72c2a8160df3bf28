#pragma once
// MainScene: the one scene of the process. Its construction creates the screen manager and
// runs the promotion start; entering it shows the main menu.
#include "engine/core/Scene.h"

class MyApp;

class MainScene : public engine::Scene {
public:
    explicit MainScene(MyApp& app);
    void onEnter() override;

private:
    MyApp& app_;
};
