#include "app/ErrorReport.h"

#include "engine/platform/Log.h"

#include <cxxabi.h>
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#endif

#include <cstdlib>
#include <memory>

namespace {

std::vector<std::string> captureStack(int skip) {
    std::vector<std::string> out;
#if __has_include(<execinfo.h>)
    void* frames[48];
    const int n = backtrace(frames, 48);
    std::unique_ptr<char*, decltype(&std::free)> names(backtrace_symbols(frames, n), &std::free);
    for (int i = skip; i < n && names; ++i) out.emplace_back(names.get()[i]);
#else
    (void)skip;  // a browser gives no backtrace: the message alone is reported
#endif
    return out;
}

} // namespace

// Skips the frames of captureStack and of this constructor: the trace begins where the error
// was raised.
GameError::GameError(const std::string& message) : std::runtime_error(message), stack_(captureStack(2)) {}

void reportError(engine::Log& log, const std::exception& e) {
    const std::string dashes(40, '-');
    log.error(dashes);
    log.error(std::string("TILVANE ERROR: ") + e.what() + "\n");
    if (const auto* ge = dynamic_cast<const GameError*>(&e)) {
        for (const auto& frame : ge->stack()) log.error(frame);
    } else {
        log.error("(no stack: raised outside the game's code)");
    }
    log.error(dashes);
}
