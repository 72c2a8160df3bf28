#pragma once
// The global error report: an error that escapes the game's code is written to the log as a
// line of 40 dashes, the error line, a stack trace, and the dashes again; play goes on.
#include <stdexcept>
#include <string>
#include <vector>

namespace engine { class Log; }

// An error raised by the game that carries the stack of the place that raised it.
class GameError : public std::runtime_error {
public:
    explicit GameError(const std::string& message);
    const std::vector<std::string>& stack() const { return stack_; }

private:
    std::vector<std::string> stack_;
};

// An assertion failure of the game (misuse of the registry).
class AssertionFailure : public GameError {
public:
    using GameError::GameError;
};

void reportError(engine::Log& log, const std::exception& e);
// Runs fn, reporting anything it throws; answers whether it ran without an error.
template <class F>
bool guarded(engine::Log& log, F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        reportError(log, e);
    } catch (...) {
        reportError(log, std::runtime_error("unknown error"));
    }
    return false;
}
