/*
 * Checks how encoded picture bytes are accepted or refused under limits on side, scan count,
 * decoding time and file size. Valid and deliberately damaged PNG and JPEG data goes straight to
 * the decoder, which returns a picture, or null together with a reason. The same kinds of input
 * are then written to a temporary directory and read through a job that is polled until ready and
 * emptied once. The reasons are compared word for word, so a case passes only if the expected
 * check refused it.
 */
#include "JpegFixtures.h"

#include "engine/render/Image.h"
#include "engine/render/ImageDecodeJob.h"
#include "tests/engine/platform/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

using engine::Image;
using engine::ImageDecodeJob;
using engine::UntrustedLimits;

namespace {
// Binary mode keeps the bytes unchanged; a file that can't be opened yields an empty string, not
// an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
// Overwrites four bytes in place, highest first, so b must already hold at + 4 bytes: 100000
// becomes 00 01 86 A0.
void putBe32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}
// The byte bound keeps its default; only side, scans and time are set here.
UntrustedLimits limits(int maxSide, int maxScans, std::chrono::milliseconds maxTime = std::chrono::seconds(10)) {
    UntrustedLimits l;
    l.maxSide = maxSide;
    l.maxScans = maxScans;
    l.maxTime = maxTime;
    return l;
}
} // namespace

TEST(RenderUntrusted, PicturesWithinTheBoundsDecode) {
    const std::string png = readFile(std::string(TILVANE_SOURCE_DIR) + "/res/ui/Icon_Stspot01.png");
    const struct {
        const char* what;
        std::string bytes;
        int width, height;
    } cases[] = {
        {"png", png, 24, 24},
        {"baseline jpeg", jpegtest::encode(64, 40, false), 64, 40},
        {"progressive jpeg", jpegtest::encode(300, 200, true), 300, 200},
        {"a few repeated scans", jpegtest::withRepeatedFirstScan(64, 64, 20), 64, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        const auto img = Image::decodeUntrusted(c.bytes, {}, &why);
        ASSERT_NE(img, nullptr) << why;
        EXPECT_EQ(img->width(), c.width);
        EXPECT_EQ(img->height(), c.height);
    }
    // Opaque, and the gradient's red grows from left to right.
    const auto jpeg = Image::decodeUntrusted(jpegtest::encode(64, 40, false));
    ASSERT_NE(jpeg, nullptr);
    // Alpha is the lowest byte and red the highest, hence the mask here and the shifts by 24
    // below. JPEG is lossy, so red is held to ranges, not exact values.
    EXPECT_EQ(jpeg->pixelRGBA(0, 0) & 0xFF, 0xFFu);
    EXPECT_LT(jpeg->pixelRGBA(2, 20) >> 24, 20u);
    EXPECT_GT(jpeg->pixelRGBA(61, 20) >> 24, 230u);
}

// Each bound refuses what passes it, before the work it guards is done.
TEST(RenderUntrusted, WhatCostsMoreThanAPictureMayIsRefused) {
    const std::string png = readFile(std::string(TILVANE_SOURCE_DIR) + "/res/ui/Icon_Stspot01.png");
    std::string forgedPng = png;
    // Width starts at byte 16 of a PNG: 8 of signature, 4 of chunk length, 4 of chunk type.
    putBe32(forgedPng, 16, 100000);  // a header that asks for a huge picture (its checksum fails)
    const std::string manyScans = jpegtest::withRepeatedFirstScan(64, 64, 400);
    const struct {
        const char* what;
        std::string bytes;
        UntrustedLimits limits;
        const char* refusal;
    } cases[] = {
        {"empty", "", {}, "neither PNG nor JPEG"},
        {"bmp", std::string("BM") + std::string(60, '\0'), {}, "neither PNG nor JPEG"},
        {"truncated png", png.substr(0, 20), {}, "not a readable PNG"},
        {"jpeg without a frame", std::string("\xFF\xD8\xFF\xD9", 4), {}, "not a readable JPEG"},
        {"png header asking for 100000 wide", forgedPng, {}, "not a readable PNG"},
        {"png beyond the caller's side", png, limits(16, 100), "larger than allowed"},
        {"png whose chunk claims more than the file holds",
         readFile(std::string(TILVANE_SOURCE_DIR) + "/tests/fuzz/corpus/promo_picture/overlong-chunk.png"), {},
         "not a readable PNG"},
        {"jpeg header asking for 4000 x 3000", jpegtest::withDeclaredSize(jpegtest::encode(16, 16, false), 4000, 3000), {},
         "larger than allowed"},
        {"jpeg of 4 MP and more", jpegtest::withDeclaredSize(jpegtest::encode(16, 16, false), 2049, 2048), {},
         "larger than allowed"},
        {"400 scans", manyScans, {}, "more scans than allowed"},
        {"400 scans, no time to decode them", manyScans, limits(4096, 100000, std::chrono::milliseconds(0)),
         "took longer than allowed"},
        {"a file beyond the byte bound", manyScans, [] {
             UntrustedLimits l;
             l.maxBytes = 1000;
             return l;
         }(), "a larger file than allowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_EQ(Image::decodeUntrusted(c.bytes, c.limits, &why), nullptr);
        EXPECT_EQ(why, c.refusal);
    }
}

// The job decodes a file on a worker; the frame asks ready() and takes the result once.
TEST(RenderUntrusted, DecodeJobTakesTheFileOffTheMainThread) {
    testutil::TempDir dir;
    testutil::writeText(dir.file("ok.jpg"), jpegtest::encode(120, 80, true));
    testutil::writeText(dir.file("hostile.jpg"), jpegtest::withRepeatedFirstScan(64, 64, 400));
    // A blocking open of a FIFO without a writer would wait forever, and the polling loop below
    // with it; the job has to refuse it by file type.
    ASSERT_EQ(::mkfifo(dir.file("fifo.jpg").c_str(), 0644), 0);
    const struct {
        const char* file;
        bool decoded;
        const char* refusal;
    } cases[] = {
        {"ok.jpg", true, ""},
        {"hostile.jpg", false, "more scans than allowed"},
        {"missing.jpg", false, "the file is missing"},
        {"fifo.jpg", false, "the file is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ImageDecodeJob job(dir.file(c.file));
        EXPECT_EQ(job.path(), dir.file(c.file));
        while (!job.ready()) std::this_thread::yield();  // as a frame polls it
        ImageDecodeJob::Result r = job.take();
        EXPECT_EQ(r.picture != nullptr, c.decoded);
        EXPECT_EQ(r.refusal, c.refusal);
        // The first take used up the result, so a second one reports that even for a file that
        // decoded.
        EXPECT_EQ(job.take().refusal, "already taken");
    }
}
