#include "engine/render/ImageDecodeJob.h"

#include "engine/platform/Files.h"

namespace engine {

ImageDecodeJob::ImageDecodeJob(std::string path, UntrustedLimits limits)
    : path_(std::move(path)), cancel_(std::make_shared<std::atomic<bool>>(false)) {
    result_ = std::async(std::launch::async, [path = path_, limits, cancel = cancel_] {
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
    return result_.valid() && result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

ImageDecodeJob::Result ImageDecodeJob::take() {
    if (!result_.valid()) return {nullptr, "already taken"};
    return result_.get();
}

} // namespace engine
