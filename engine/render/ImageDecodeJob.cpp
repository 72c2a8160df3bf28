#include "engine/render/ImageDecodeJob.h"

#include "engine/platform/Files.h"

namespace engine {
namespace {
// Without threads (the web build) the decode runs on the main thread when it is taken.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr std::launch kLaunch = std::launch::deferred;
#else
constexpr std::launch kLaunch = std::launch::async;
#endif
} // namespace

ImageDecodeJob::ImageDecodeJob(std::string path, UntrustedLimits limits)
    : path_(std::move(path)), cancel_(std::make_shared<std::atomic<bool>>(false)) {
    result_ = std::async(kLaunch, [path = path_, limits, cancel = cancel_] {
        Result r;
        FileRead file = readRegularFile(path, limits.maxBytes);
        if (!file.ok()) r.refusal = "the file is " + file.why();
        else r.picture = Image::decodeUntrusted(file.bytes, limits, &r.refusal, cancel.get());
        return r;
    });
}

ImageDecodeJob::~ImageDecodeJob() {
    cancel_->store(true);  // the future's destructor then waits for the worker
}

bool ImageDecodeJob::ready() const {
    if (!result_.valid()) return false;
    const std::future_status s = result_.wait_for(std::chrono::seconds(0));
    return s == std::future_status::ready || s == std::future_status::deferred;
}

ImageDecodeJob::Result ImageDecodeJob::take() {
    if (!result_.valid()) return {nullptr, "already taken"};
    return result_.get();
}

} // namespace engine
