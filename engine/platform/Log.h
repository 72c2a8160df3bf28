#pragma once
// Log: the engine's one log. Plain informational lines and error lines go to standard
// error and, when set, to a file; tests can keep the lines in memory to read them back.
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    enum class Level { Info, Error };

    void info(std::string_view line) { write(Level::Info, line); }
    void error(std::string_view line) { write(Level::Error, line); }
    void write(Level level, std::string_view line);

    // Also appends every line to this file; answers false when it cannot be opened.
    bool openFile(const std::string& path);
    // Whether a line could not be written to the file (a full disk, a device that refuses).
    bool fileFailed() const { return fileFailed_; }
    void setEcho(bool toStderr) { echo_ = toStderr; }
    // Keeps every line in memory (for tests and dumps).
    void setCapture(bool on) { capture_ = on; }
    const std::vector<std::string>& captured() const { return lines_; }
    bool contains(std::string_view fragment) const;
    void clearCaptured() { lines_.clear(); }

private:
    std::ofstream file_;
    bool echo_ = true;
    bool capture_ = false;
    bool fileFailed_ = false;
    std::vector<std::string> lines_;
};

} // namespace engine
