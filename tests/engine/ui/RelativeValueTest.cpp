/*
 * Checks parseRelativeValue, which turns a text such as "center+256" into a value to be resolved
 * later against an extent, or into an empty optional when the text does not fit. What fits depends
 * on the axis, which has its own edge names, and on the kind, since a length is refused "center"
 * and "right".
 */
#include "engine/ui/RelativeValue.h"

#include <gtest/gtest.h>

#include <optional>

using namespace engine;

namespace {
constexpr auto X = RelativeAxis::X;
constexpr auto Y = RelativeAxis::Y;
constexpr auto Coord = RelativeKind::Coordinate;
constexpr auto Len = RelativeKind::Length;
} // namespace

TEST(UiRelativeValue, GrammarResolvesAgainstTheExtent) {
    struct Case {
        const char* text;
        RelativeAxis axis;
        RelativeKind kind;
        float at640;  // resolved against an extent of 640
        float at852;
    };
    // "center+256" is 320 + 256 = 576 at 640 and 426 + 256 = 682 at 852. A coordinate may fall
    // outside the extent: "-10%" gives -64.
    const Case cases[] = {
        {"50%", X, Coord, 320, 426},     {"center", X, Coord, 320, 426}, {"center+256", X, Coord, 576, 682},
        {"center-10.5", Y, Coord, 309.5f, 415.5f}, {"right-40", X, Coord, 600, 812}, {"right", X, Coord, 640, 852},
        {"left+8", X, Coord, 8, 8},      {"top-100", Y, Coord, 540, 752}, {"bottom+10", Y, Coord, 10, 10},
        {"100%-40", X, Len, 600, 812},   {"12.5%", Y, Len, 80, 106.5f},  {"-10%", X, Coord, -64, -85.2f},
        {"0%+.5", X, Len, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Parsed once and resolved twice, so the value cannot have an extent built in.
        const auto v = parseRelativeValue(c.text, c.axis, c.kind);
        ASSERT_TRUE(v.has_value());
        EXPECT_FLOAT_EQ(v->resolve(640), c.at640);
        EXPECT_FLOAT_EQ(v->resolve(852), c.at852);
    }
}

TEST(UiRelativeValue, RejectsWhatLiesOutsideTheGrammar) {
    struct Case {
        const char* text;
        RelativeAxis axis;
        RelativeKind kind;
    };
    // The whole text has to match, so a trailing blank is enough to refuse it. Bare numbers,
    // exponents, a sign without digits and oversized amounts are refused as well.
    const Case cases[] = {
        {"", X, Coord},          {"40", X, Coord},          {"50", X, Len},          {"50 %", X, Coord},
        {"top-100", X, Coord},   {"right-40", Y, Coord},    {"right-40", X, Len},    {"center", X, Len},
        {"rigth-40", X, Coord},  {"right-", X, Coord},      {"right+-4", X, Coord},  {"50%-", X, Coord},
        {"50%%", X, Coord},      {"1e3%", X, Coord},        {"right-1e9", X, Coord}, {"right-200000", X, Coord},
        {"20000%", X, Coord},    {"center+5 ", Y, Coord},   {"1.%", X, Coord},       {"nan%", X, Coord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(parseRelativeValue(c.text, c.axis, c.kind).has_value());
    }
}
