// The audio backend whose device opens off the main thread: silent and recording until its
// opening is collected, then the music asked for meanwhile sounds (or stays paused).
#include "engine/audio/DeferredAudio.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Opened {
    bool collected = false;
    bool musicSounding = false;
    bool musicPaused = false;
    std::vector<std::string> log;
};

// Asks for music (paused or not) and an effect, opens the device with the given SDL driver
// and collects frame by frame, as a window session does.
Opened openWhileAsking(const char* driver, bool pauseFirst) {
    ::setenv("SDL_AUDIODRIVER", driver, 1);
    engine::Files files(TILVANE_SOURCE_DIR, testing::TempDir());
    files.addSearchPath("res/sound/");
    engine::Log log;
    log.setEcho(false);
    log.setCapture(true);
    Opened out;
    {
        engine::DeferredAudio audio(files, log);
        audio.playMusic("bkgin.mp3", true);
        if (pauseFirst) audio.pauseMusic();
        audio.playEffect("button.wav", false);
        audio.collect();  // nothing to collect before the opening starts
        EXPECT_FALSE(audio.collected());
        EXPECT_FALSE(audio.opening());
        audio.startOpening();
        EXPECT_TRUE(audio.opening());
        for (int i = 0; i < 500 && !audio.collected(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            audio.collect();
        }
        out.collected = audio.collected();
        EXPECT_FALSE(audio.opening());
        out.musicSounding = Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
        out.musicPaused = Mix_PausedMusic() != 0;
        EXPECT_EQ(audio.musicFile(), "bkgin.mp3");
        EXPECT_EQ(audio.isMusicPlaying(), !pauseFirst);
        EXPECT_EQ(audio.effectsPlayed(), std::vector<std::string>{"button.wav"});
    }
    out.log = log.captured();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    return out;
}

bool logged(const Opened& o, const std::string& part) {
    for (const auto& l : o.log)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

TEST(DeferredAudio, MusicAskedBeforeTheDeviceOpensSoundsOnceItIsCollected) {
    const Opened o = openWhileAsking("dummy", false);
    EXPECT_TRUE(o.collected);
    EXPECT_TRUE(o.musicSounding);
    EXPECT_TRUE(logged(o, "Audio: device open"));
}

TEST(DeferredAudio, MusicPausedBeforeTheDeviceOpensStaysPaused) {
    const Opened o = openWhileAsking("dummy", true);
    EXPECT_TRUE(o.collected);
    EXPECT_FALSE(o.musicSounding);
    EXPECT_TRUE(o.musicPaused);
}

TEST(DeferredAudio, NoDeviceIsOneLogLineAndSilence) {
    const Opened o = openWhileAsking("no-such-driver", false);
    EXPECT_TRUE(o.collected);
    EXPECT_FALSE(o.musicSounding);
    EXPECT_TRUE(logged(o, "sound is off"));
}

} // namespace
