#pragma once
// Renders the running scene off-screen at the frame's pixel size.
#include "engine/render/Image.h"

#include <memory>
#include <string>

class MyApp;

std::shared_ptr<engine::Image> captureFrame(MyApp& app);
// Writes the captured frame as PNG; answers false when it cannot be written.
bool saveFrame(MyApp& app, const std::string& path);
