#pragma once
// Assets: the caches of pictures and opened fonts, found through the search paths. A picture's
// pixels are decoded when it is first drawn (Image::onDemand). A missing file or one whose
// header cannot be read is one log line naming it; the caller gets nullptr and the node that
// wanted it draws as an empty placeholder.
#include "engine/render/Font.h"
#include "engine/render/Image.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class Files;
class Log;

class Assets {
public:
    Assets(const Files& files, Log& log);
    ~Assets();

    std::shared_ptr<Image> image(const std::string& name);
    std::shared_ptr<Font> font(const std::string& name, int pointSize);
    // Forgets a cached image (after its file changed on disk).
    void forgetImage(const std::string& name);
    Log& log() { return log_; }
    const Files& files() const { return files_; }

private:
    const Files& files_;
    Log& log_;
    std::map<std::string, std::shared_ptr<Image>> images_;
    std::map<std::pair<std::string, int>, std::shared_ptr<Font>> fonts_;
};

} // namespace engine
