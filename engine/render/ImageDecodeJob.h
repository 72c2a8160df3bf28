#pragma once
// ImageDecodeJob: decodes a picture file from outside on a worker thread, within bounds, so
// that a hostile file costs the frames nothing. The main thread asks ready() each frame and
// takes the result once it is; dropping the job cancels a JPEG decode at its next step and
// waits for the worker to end. A build without threads (the browser's) decodes when the result
// is taken.
#include "engine/render/Image.h"

#include <atomic>
#include <future>
#include <memory>
#include <string>

namespace engine {

class ImageDecodeJob {
public:
    struct Result {
        std::shared_ptr<Image> picture;  // null when refused
        std::string refusal;             // why, when refused
    };

    ImageDecodeJob(std::string path, UntrustedLimits limits = {});
    ~ImageDecodeJob();
    ImageDecodeJob(const ImageDecodeJob&) = delete;
    ImageDecodeJob& operator=(const ImageDecodeJob&) = delete;

    const std::string& path() const { return path_; }
    // Whether the result is there; never waits.
    bool ready() const;
    // The result, waiting for it if need be; once only.
    Result take();

private:
    std::string path_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::future<Result> result_;
};

} // namespace engine
