#include "automation/FrameCapture.h"

#include "app/MyApp.h"

std::shared_ptr<engine::Image> captureFrame(MyApp& app) { return app.renderFrame(); }

bool saveFrame(MyApp& app, const std::string& path) {
    auto img = captureFrame(app);
    return img && img->savePng(path);
}
