#include "engine/render/ImageDecodeJob.h"

#include "engine/platform/Files.h"

namespace engine {
namespace {
// A browser build without threads has none to give (a thread started there never runs): the
// picture is decoded at once, still within the bounds.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWorkerThreads = false;
#else
constexpr bool kWorkerThreads = true;
#endif
} // namespace

ImageDecodeJob::ImageDecodeJob(std::string path, UntrustedLimits limits)
    : path_(std::move(path)), cancel_(std::make_shared<std::atomic<bool>>(false)) {
    auto decode = [path = path_, limits, cancel = cancel_] {
        Result r;
        FileRead file = readRegularFile(path, limits.maxBytes);
        if (!file.ok()) r.refusal = "the file is " + file.why();
        else r.picture = Image::decodeUntrusted(file.bytes, limits, &r.refusal, cancel.get());
        return r;
    };
    result_ = std::async(kWorkerThreads ? std::launch::async : std::launch::deferred, decode);
    if (!kWorkerThreads) result_.wait();
}

ImageDecodeJob::~ImageDecodeJob() {
    cancel_->store(true);  // the future's destructor then waits for the worker
}

bool ImageDecodeJob::ready() const {
    return result_.valid() && result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

ImageDecodeJob::Result ImageDecodeJob::take() {
    if (!result_.valid()) return {nullptr, "already taken"};
    return result_.get();
}

} // namespace engine
