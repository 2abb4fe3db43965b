// Contrast ratios match the published reference values, and the readable
// text colour clears 4.5:1 on every background.
#include "engine/ui/ColorContrast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using engine::Color;

TEST(ColorContrastTest, RatiosMatchTheReferenceValuesInEitherOrder)
{
    // Colours are written as 0xRRGGBBAA, all of them opaque.
    struct Case {
        std::uint32_t a;
        std::uint32_t b;
        float ratio;
    };
    // White on black gives the largest ratio, (1 + 0.05) / (0 + 0.05) = 21, and a colour on itself
    // gives 1.
    const std::vector<Case> cases = {
        {0xffffffff, 0x000000ff, 21.0f},
        {0xffffffff, 0xffffffff, 1.0f},
        // The grey that just misses 4.5:1 on white, and the one that makes it.
        {0x777777ff, 0xffffffff, 4.48f},
        {0x767676ff, 0xffffffff, 4.54f},
        {0xff0000ff, 0xffffffff, 4.0f},
        {0x0000ffff, 0xffffffff, 8.59f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.a << " on " << c.b);
        EXPECT_NEAR(engine::ContrastRatio(Color::FromHex(c.a), Color::FromHex(c.b)), c.ratio, 0.01f);
        // The ratio is lighter over darker, so swapping text and background must not change it.
        EXPECT_NEAR(engine::ContrastRatio(Color::FromHex(c.b), Color::FromHex(c.a)), c.ratio, 0.01f);
    }
}

TEST(ColorContrastTest, TheReadableTextColourClearsFourAndAHalfOnEveryBackground)
{
    // Steps of 15 give 18 values per channel with both ends included, 18 * 18 * 18 = 5832
    // backgrounds in all.
    for (int r = 0; r <= 255; r += 15) {
        for (int g = 0; g <= 255; g += 15) {
            for (int b = 0; b <= 255; b += 15) {
                const Color background{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
                EXPECT_GE(engine::ContrastRatio(engine::ReadableTextColor(background), background), 4.5f)
                    << r << "," << g << "," << b;
            }
        }
    }
    // Black must get pure white, but for white the test only rules out white and leaves the exact
    // dark colour open.
    EXPECT_EQ(engine::ReadableTextColor(Color::Black()), Color::White());
    EXPECT_NE(engine::ReadableTextColor(Color::White()), Color::White());
}

}  // namespace
