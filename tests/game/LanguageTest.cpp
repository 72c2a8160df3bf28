// The language folder: a Chinese device finds the Chinese twin of a picture with words
// first, any other device the English one; every twin has its English picture's size, so
// the layouts place it alike.
#include "GameHarness.h"

#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(Language, ChineseDeviceFindsTheChinesePicturesFirst) {
    const struct {
        engine::Language language;
        const char* startButton;
    } cases[] = {{engine::Language::Chinese, "res/ui/zh/Icon_Start01.png"},
                 {engine::Language::Other, "res/ui/Icon_Start01.png"}};
    for (const auto& c : cases) {
        GameHarness::Config config;
        config.language = c.language;
        GameHarness h(config);
        SCOPED_TRACE(c.startButton);
        const auto path = h.app().files().fullPath("Icon_Start01.png");
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(fs::path(*path).lexically_normal(), (fs::path(TILVANE_SOURCE_DIR) / c.startButton).lexically_normal());
        // A picture without words has no twin and is found in the common folder.
        EXPECT_EQ(fs::path(*h.app().files().fullPath("OFF.png")).parent_path().filename(), "ui");
    }
}

TEST(Language, EveryChinesePictureHasItsEnglishTwinsSize) {
    const fs::path ui = fs::path(TILVANE_SOURCE_DIR) / "res" / "ui";
    int twins = 0;
    for (const auto& entry : fs::directory_iterator(ui / "zh")) {
        SCOPED_TRACE(entry.path().filename().string());
        const fs::path english = ui / entry.path().filename();
        ASSERT_TRUE(fs::exists(english)) << "a Chinese picture with no English one";
        const auto zh = engine::Image::load(entry.path().string());
        const auto en = engine::Image::load(english.string());
        ASSERT_TRUE(zh && en);
        EXPECT_EQ(zh->width(), en->width());
        EXPECT_EQ(zh->height(), en->height());
        ++twins;
    }
    EXPECT_GE(twins, 10);
}

} // namespace
