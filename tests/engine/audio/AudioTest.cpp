// Both audio backends: the device backend decodes by content and survives bad files; the
// record of requests is the same whichever backend serves them. The device tests run on SDL's
// dummy driver (one device: the effects on the mixer's channels) and its disk driver (a
// second device for the effects).
#include "engine/audio/AudioFactory.h"
#include "engine/audio/PeakLimiter.h"
#include "engine/audio/SdlAudio.h"
#include "engine/audio/SilentAudio.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::Audio;

// A mono 16-bit PCM RIFF/WAVE file of `seconds` of a tone at `amplitude` of full scale (a
// frequency of 0 gives a steady level).
std::string makeWav(double seconds, double amplitude = 0.25, double frequency = 440) {
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(rate * seconds);
    std::string pcm;
    for (std::uint32_t i = 0; i < samples; ++i) {
        const auto v = static_cast<std::int16_t>(32767 * amplitude * std::cos(2 * M_PI * frequency * i / rate));
        pcm += static_cast<char>(v & 0xff);
        pcm += static_cast<char>((v >> 8) & 0xff);
    }
    std::string w;
    auto u32 = [&](std::uint32_t x) {
        for (int i = 0; i < 4; ++i) w += static_cast<char>((x >> (8 * i)) & 0xff);
    };
    auto u16 = [&](std::uint16_t x) {
        w += static_cast<char>(x & 0xff);
        w += static_cast<char>(x >> 8);
    };
    w += "RIFF";
    u32(36 + static_cast<std::uint32_t>(pcm.size()));
    w += "WAVEfmt ";
    u32(16);
    u16(1);           // PCM
    u16(1);           // mono
    u32(rate);
    u32(rate * 2);    // bytes a second
    u16(2);           // bytes a frame
    u16(16);          // bits a sample
    w += "data";
    u32(static_cast<std::uint32_t>(pcm.size()));
    return w + pcm;
}

// A temporary resource directory holding the sound files, with Files and a capturing Log.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // never a real sound card, whatever runs us
        dir_ = fs::temp_directory_path() /
               ("tilvane-audio-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::string wav = makeWav(1.0);
        write("a.wav", wav);
        write("b.mp4", wav);  // WAV bytes under an MP4 name: decoded by content
        // A steady level: copies that start a buffer apart still add up in full.
        write("loud.wav", makeWav(0.3, 0.7, 0));
        write("garbage.wav", std::string(2000, '\x5a'));
        // A real MP4 start ("ftyp" at bytes 4-7): no decoder here takes it.
        write("real.mp4", std::string("\0\0\0\x20" "ftypisom\0\0\x02\0isomiso2", 24) +
                              std::string(500, '\0'));
        files_ = std::make_unique<engine::Files>(dir_.string(), (dir_ / "w").string());
        files_->addSearchPath(dir_.string());
        log_.setEcho(false);
        log_.setCapture(true);
    }
    void TearDown() override {
        files_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::size_t errorLines() const {
        std::size_t n = 0;
        for (const auto& l : log_.captured()) n += l.rfind("[error]", 0) == 0;
        return n;
    }
    std::unique_ptr<Audio> device() { return engine::createAudio(true, *files_, log_); }
    // The backend on SDL's `driver`, its output (if any) written to a file of the test's.
    engine::SdlAudio* deviceOn(const std::string& driver) {
        ::setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
        ::setenv("SDL_DISKAUDIOFILE", (dir_ / "out.raw").c_str(), 1);
        held_ = device();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto* sdl = dynamic_cast<engine::SdlAudio*>(held_.get());
        if (sdl) {
            EXPECT_EQ(log_.contains("effects on a second device"), driver == "disk");
        }
        return sdl;
    }

    fs::path dir_;
    std::unique_ptr<engine::Files> files_;
    engine::Log log_;
    std::unique_ptr<Audio> held_;
};

// The tests that play through a device, once for each driver.
class DeviceTest : public AudioTest, public ::testing::WithParamInterface<std::string> {
protected:
    void TearDown() override {
        held_.reset();
        AudioTest::TearDown();
    }
};

TEST_P(DeviceTest, DevicePlaysWavWhateverItsNameEnding) {
    auto* sdl = deviceOn(GetParam());
    ASSERT_NE(sdl, nullptr) << "no device backend";

    sdl->playEffect("a.wav", true);
    sdl->playEffect("b.mp4", true);
    EXPECT_EQ(sdl->soundingEffects(), 2);
    sdl->stopAllEffects();
    EXPECT_EQ(sdl->soundingEffects(), 0);

    sdl->playMusic("b.mp4", true);
    EXPECT_TRUE(sdl->musicSounding());
    sdl->pauseMusic();
    EXPECT_FALSE(sdl->musicSounding());
    sdl->resumeMusic();
    EXPECT_TRUE(sdl->musicSounding());
    sdl->stopMusic();
    EXPECT_FALSE(sdl->musicSounding());
    sdl->resumeMusic();  // after a stop the music starts again
    EXPECT_TRUE(sdl->musicSounding());

    EXPECT_EQ(errorLines(), 0u);
}

// Whether `done` holds within two seconds (the music's device mixes a buffer every 512 ms, the
// effects' device closes after a second of silence).
bool soon(const std::function<bool()>& done) {
    using namespace std::chrono_literals;
    for (int waited = 0; !done() && waited < 200; ++waited) std::this_thread::sleep_for(10ms);
    return done();
}

// The devices rest once nothing sounds, and every way of starting a sound wakes them at once.
TEST_P(DeviceTest, TheDeviceRestsWhileNothingSounds) {
    auto* sdl = deviceOn(GetParam());
    ASSERT_NE(sdl, nullptr);
    const auto rests = [sdl] { return !sdl->deviceRunning(); };
    EXPECT_TRUE(soon(rests)) << "nothing was asked for";

    sdl->playEffect("a.wav", false);
    EXPECT_TRUE(sdl->deviceRunning()) << "an effect";
    sdl->stopAllEffects();
    EXPECT_TRUE(soon(rests)) << "the effects were stopped";

    sdl->playMusic("b.mp4", true);
    EXPECT_TRUE(sdl->deviceRunning()) << "music";
    sdl->pauseMusic();
    EXPECT_TRUE(soon(rests)) << "the music was paused";
    sdl->resumeMusic();
    EXPECT_TRUE(sdl->deviceRunning()) << "the music resumed";
    sdl->stopMusic();
    EXPECT_TRUE(soon(rests)) << "the music was stopped";
    sdl->resumeMusic();
    EXPECT_TRUE(sdl->deviceRunning()) << "the music started again";
    EXPECT_FALSE(soon(rests)) << "looping music keeps it running";
    EXPECT_EQ(errorLines(), 0u);
}

// Eight loud effects at once sum to 5.6 times full scale; what leaves the mixer stays
// under the limiter's ceiling. The dummy device mixes in real time, so the test waits.
TEST_P(DeviceTest, ManySoundsAtOnceNeverClip) {
    auto* sdl = deviceOn(GetParam());
    ASSERT_NE(sdl, nullptr);
    for (int i = 0; i < 8; ++i) sdl->playEffect("loud.wav", false);
    using namespace std::chrono_literals;
    for (int waited = 0; sdl->soundingEffects() > 0 && waited < 300; ++waited) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(100ms);  // the last buffer through the output hook

    const auto peaks = sdl->outputPeaks();
    EXPECT_GT(peaks.mixed, 4.0f) << "the sum reached the hook unclamped";
    EXPECT_GT(peaks.limited, 0.5f);
    EXPECT_LE(peaks.limited, engine::PeakLimiter::kDefaultCeiling);
    EXPECT_EQ(errorLines(), 0u);
}

TEST_P(DeviceTest, BadFileIsLoggedOnceByNameAndStaysSilent) {
    const struct {
        const char* file;
        bool asMusic;
    } cases[] = {
        {"garbage.wav", false}, {"garbage.wav", true}, {"real.mp4", false},
        {"real.mp4", true},     {"missing.wav", false}, {"missing.mp3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.asMusic ? " as music" : " as effect"));
        held_.reset();
        log_.clearCaptured();
        auto* sdl = deviceOn(GetParam());
        ASSERT_NE(sdl, nullptr);
        for (int i = 0; i < 2; ++i) {
            if (c.asMusic) {
                sdl->playMusic(c.file, true);
                sdl->playEffect(c.file, false);  // same file, other use: still one line
            } else {
                sdl->playEffect(c.file, false);
            }
        }
        EXPECT_EQ(errorLines(), 1u);
        EXPECT_TRUE(log_.contains(c.file));
        EXPECT_EQ(sdl->soundingEffects(), 0);
        EXPECT_FALSE(sdl->musicSounding());

        // A good file still plays afterwards.
        sdl->playEffect("a.wav", true);
        EXPECT_EQ(sdl->soundingEffects(), 1);
        EXPECT_EQ(errorLines(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, DeviceTest, ::testing::Values("dummy", "disk"));

TEST_F(AudioTest, NoDeviceFallsBackToSilenceWithOneLine) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto audio = device();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);

    EXPECT_NE(dynamic_cast<engine::SilentAudio*>(audio.get()), nullptr);
    EXPECT_EQ(errorLines(), 1u);
    EXPECT_TRUE(log_.contains("Audio"));
    audio->playEffect("a.wav", false);
    EXPECT_EQ(audio->effectsPlayed(), std::vector<std::string>{"a.wav"});
}

// One request and the record expected right after it.
struct Step {
    const char* op;     // music, pause, resume, stop, effect, stopEffects
    const char* file;
    bool loop;
    std::vector<std::string> effects;
    const char* music;
    bool playing;
};

TEST_F(AudioTest, RecordIsTheSameForEveryBackend) {
    const std::vector<Step> steps = {
        {"resume", "", false, {}, "", false},  // nothing to resume yet
        {"pause", "", false, {}, "", false},
        {"effect", "a.wav", false, {"a.wav"}, "", false},
        {"music", "b.mp4", true, {"a.wav"}, "b.mp4", true},
        {"effect", "missing.wav", false, {"a.wav", "missing.wav"}, "b.mp4", true},
        {"pause", "", false, {"a.wav", "missing.wav"}, "b.mp4", false},
        {"effect", "garbage.wav", true, {"a.wav", "missing.wav", "garbage.wav"}, "b.mp4", false},
        {"resume", "", false, {"a.wav", "missing.wav", "garbage.wav"}, "b.mp4", true},
        {"stopEffects", "", false, {"a.wav", "missing.wav", "garbage.wav"}, "b.mp4", true},
        {"effect", "a.wav", false, {"a.wav", "missing.wav", "garbage.wav", "a.wav"}, "b.mp4", true},
        {"music", "missing.mp3", false, {"a.wav", "missing.wav", "garbage.wav", "a.wav"},
         "missing.mp3", true},
        {"stop", "", false, {"a.wav", "missing.wav", "garbage.wav", "a.wav"}, "missing.mp3", false},
        {"resume", "", false, {"a.wav", "missing.wav", "garbage.wav", "a.wav"}, "missing.mp3", true},
    };
    const struct {
        const char* name;
        bool wantDevice;
    } backends[] = {{"silent", false}, {"device", true}};
    for (const auto& b : backends) {
        SCOPED_TRACE(b.name);
        auto audio = engine::createAudio(b.wantDevice, *files_, log_);
        if (b.wantDevice) ASSERT_NE(dynamic_cast<engine::SdlAudio*>(audio.get()), nullptr);
        else ASSERT_NE(dynamic_cast<engine::SilentAudio*>(audio.get()), nullptr);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& s = steps[i];
            SCOPED_TRACE("step " + std::to_string(i) + " " + s.op + " " + s.file);
            const std::string op = s.op;
            if (op == "music") audio->playMusic(s.file, s.loop);
            else if (op == "pause") audio->pauseMusic();
            else if (op == "resume") audio->resumeMusic();
            else if (op == "stop") audio->stopMusic();
            else if (op == "effect") audio->playEffect(s.file, s.loop);
            else if (op == "stopEffects") audio->stopAllEffects();
            else FAIL() << "unknown op";
            EXPECT_EQ(audio->effectsPlayed(), s.effects);
            EXPECT_EQ(audio->musicFile(), s.music);
            EXPECT_EQ(audio->isMusicPlaying(), s.playing);
        }
    }
}

} // namespace
