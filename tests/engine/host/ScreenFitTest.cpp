/*
 * Checks how a portrait screen is placed inside an output of any size, and how points and boxes
 * are converted between the two. ScreenFit::For computes the placement; ToScreen and ToOutput then
 * use it to map output coordinates, with y pointing down, to screen coordinates, with y pointing
 * up, and back. Each case compares the exact placement and then tests the conversions against each
 * other.
 */
#include "engine/host/ScreenFit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using engine::ScreenFit;

struct ScreenFitCase {
    const char* name;
    int outputWidth;
    int outputHeight;
    ScreenFit expected;

    friend void PrintTo(const ScreenFitCase& c, std::ostream* out) { *out << c.name; }
};

class ScreenFitTest : public testing::TestWithParam<ScreenFitCase> {};

// The aspect check multiplies crosswise to stay in integers, and its extra kDesignHeight allows
// one pixel of rounding. A height of 1080 gives an ideal width of 607.5, which becomes 608.
TEST_P(ScreenFitTest, TheScreenKeepsThePortraitDesignInsideTheOutput)
{
    const ScreenFitCase& c = GetParam();
    const ScreenFit fit = ScreenFit::For(c.outputWidth, c.outputHeight);
    EXPECT_EQ(fit, c.expected);
    // Never wider than the design's aspect, never outside the output.
    EXPECT_LE(fit.width * ScreenFit::kDesignHeight, fit.height * ScreenFit::kDesignWidth + ScreenFit::kDesignHeight);
    EXPECT_GE(fit.x, 0);
    // An empty output still gets a 1x1 screen, which is larger than the output, so the bounds
    // apply only to real sizes.
    if (c.outputWidth > 0 && c.outputHeight > 0) {
        EXPECT_LE(fit.x + fit.width, c.outputWidth);
        EXPECT_LE(fit.y + fit.height, c.outputHeight);
    }
    // The screen's corners: its bottom left is (0, 0), its top right the size.
    const engine::Vector2 bottomLeft = fit.ToScreen(static_cast<float>(fit.x), static_cast<float>(fit.y + fit.height));
    const engine::Vector2 topRight = fit.ToScreen(static_cast<float>(fit.x + fit.width), static_cast<float>(fit.y));
    EXPECT_FLOAT_EQ(bottomLeft.x, 0.0f);
    EXPECT_FLOAT_EQ(bottomLeft.y, 0.0f);
    EXPECT_FLOAT_EQ(topRight.x, static_cast<float>(fit.width));
    EXPECT_FLOAT_EQ(topRight.y, static_cast<float>(fit.height));
    // A caret's box near the screen's top left goes back to the output as
    // the box whose corners map onto it.
    const engine::Rect caret{10.0f, static_cast<float>(fit.height) - 30.0f, 3.0f, 24.0f};
    // A screen box has its y at the bottom edge and an output box at the top. For 1280x720 the
    // caret {10, 690, 3, 24} becomes {447, 6, 3, 24}: x is 437 + 10 and y is 720 - 714. In the 1x1
    // case the caret's y is -29, so the conversion must not clamp.
    const engine::Rect out = fit.ToOutput(caret);
    const engine::Vector2 outBottomLeft = fit.ToScreen(out.x, out.y + out.height);
    const engine::Vector2 outTopRight = fit.ToScreen(out.x + out.width, out.y);
    EXPECT_FLOAT_EQ(outBottomLeft.x, caret.x);
    EXPECT_FLOAT_EQ(outBottomLeft.y, caret.y);
    EXPECT_FLOAT_EQ(outTopRight.x, caret.x + caret.width);
    EXPECT_FLOAT_EQ(outTopRight.y, caret.y + caret.height);
}

// Wide outputs keep their full height and centre the screen: 1280x720 gives a width of 720 * 1080
// / 1920 = 405 and an x of 875 / 2, rounded down to 437. Outputs narrower than the design are
// filled completely.
INSTANTIATE_TEST_SUITE_P(Outputs, ScreenFitTest,
                         testing::Values(ScreenFitCase{"Design", 1080, 1920, {0, 0, 1080, 1920}},
                                         ScreenFitCase{"HalfDesign", 540, 960, {0, 0, 540, 960}},
                                         ScreenFitCase{"SmallestWindow", 320, 480, {25, 0, 270, 480}},
                                         ScreenFitCase{"Landscape720", 1280, 720, {437, 0, 405, 720}},
                                         ScreenFitCase{"Landscape1080", 1920, 1080, {656, 0, 608, 1080}},
                                         ScreenFitCase{"Landscape2160", 3840, 2160, {1312, 0, 1215, 2160}},
                                         ScreenFitCase{"OldMonitor", 800, 600, {231, 0, 338, 600}},
                                         ScreenFitCase{"Square", 1000, 1000, {218, 0, 563, 1000}},
                                         ScreenFitCase{"TallPhoneIsAllScreen", 1080, 2400, {0, 0, 1080, 2400}},
                                         ScreenFitCase{"VeryTallIsAllScreen", 320, 4096, {0, 0, 320, 4096}},
                                         ScreenFitCase{"EmptyOutput", 0, 0, {0, 0, 1, 1}}),
                         [](const testing::TestParamInfo<ScreenFitCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
