/*
 * Builds each line once and sends the same text to standard error, the file and memory, each with
 * its own switch.
 */
#include "engine/platform/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void Log::write(Level level, std::string_view line) {
    const std::string text = (level == Level::Error ? "[error] " : "") + std::string(line);
    if (echo_) std::fprintf(stderr, "%s\n", text.c_str());
    if (file_.is_open()) {
        file_ << text << '\n' << std::flush;
        // Flushing first brings a write error out at this line; once set, the flag stays set.
        fileFailed_ = fileFailed_ || !file_;
    }
    if (capture_) lines_.push_back(text);
}

bool Log::openFile(const std::string& path) {
    file_.open(path, std::ios::app);
    return file_.is_open();
}

bool Log::contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

} // namespace engine
