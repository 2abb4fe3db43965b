/*
 * Checks the global text scale: the curve that enlarges font sizes, the limits on its factor, and
 * how labels react to it. The curve tests call TextScale directly, while the label tests change
 * the factor after building labels and read the used or preferred size again. The factor is shared
 * by the process, so tests that change it set it back to 1.
 */
#include "support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/NullFontBackend.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TextScale.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace engine;

TEST(TextScaleCurve, BodyTextGrowsByTheWholeFactorAndLargerTextLessButStaysLarger)
{
    for (const float factor : {1.3f, 1.6f, 2.0f}) {
        for (const float size : {12.0f, 24.0f, 36.0f}) {
            EXPECT_FLOAT_EQ(TextScale::Apply(size, factor), size * factor) << size << " at " << factor;
        }
        // Starts from size 36, the last one that grows by the whole factor, so 40 must already
        // grow by less and still come out larger.
        float lastGrowth = factor;
        float lastScaled = TextScale::Apply(36.0f, factor);
        for (const float size : {40.0f, 48.0f, 64.0f, 96.0f, 144.0f}) {
            const float scaled = TextScale::Apply(size, factor);
            const float growth = scaled / size;
            EXPECT_GT(growth, 1.0f) << size << " at " << factor;
            EXPECT_LT(growth, lastGrowth) << size << " at " << factor << ": larger text grows less";
            EXPECT_GT(scaled, lastScaled) << size << " at " << factor << ": larger text stays larger";
            lastGrowth = growth;
            lastScaled = scaled;
        }
    }
    EXPECT_FLOAT_EQ(TextScale::Apply(64.0f, 1.0f), 64.0f);
}

TEST(TextScaleCurve, TheFactorStaysWithinItsRangeAndEachChangeCounts)
{
    struct Case {
        float asked;
        float kept;
    };
    // The order matters, since each case starts from the factor the one before it left. NaN
    // follows 0.5, which was already raised to 1, so it is the case where the generation must stay
    // the same.
    const std::vector<Case> cases{
        {1.3f, 1.3f}, {3.0f, 2.0f}, {0.5f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f}, {2.0f, 2.0f}};
    for (const Case& c : cases) {
        const std::uint64_t before = TextScale::Generation();
        const float previous = TextScale::Factor();
        TextScale::SetFactor(c.asked);
        EXPECT_FLOAT_EQ(TextScale::Factor(), c.kept) << c.asked;
        EXPECT_EQ(TextScale::Generation() != before, previous != c.kept) << c.asked;
    }
    TextScale::SetFactor(1.0f);
}

// With the fixed-advance backend: at size s every character advances s / 2
// and lines are 1.2 s apart.
class ScaledLabelTest : public enginetest::EngineFixture {
protected:
    ScaledLabelTest() { FontBackend::Install(std::make_unique<NullFontBackend>()); }
    // Both settings are global and would otherwise change the sizes other tests measure.
    ~ScaledLabelTest() override
    {
        TextScale::SetFactor(1.0f);
        FontBackend::Install(nullptr);
    }

    TextLabel& Label(Vector2 box, const char* text)
    {
        GameObject& object = GameObject::Create("Label");
        object.AddComponent<RectTransform>().SetSizeDelta(box);
        auto& label = object.AddComponent<TextLabel>();
        label.SetFontSize(20);
        label.SetText(text);
        return label;
    }
};

// At size 40 the roomy label needs 100 x 48 and gets the full factor. The one in the 40 wide box
// needs 50 even at size 20, so it is not enlarged.
TEST_F(ScaledLabelTest, ALabelInAFixedBoxGrowsAsFarAsItsBoxAllows)
{
    TextLabel& roomy = Label({400, 100}, "Hello");
    TextLabel& low = Label({120, 30}, "Hello");
    TextLabel& full = Label({40, 24}, "Hello");
    TextLabel& own = Label({400, 100}, "Hello");
    own.SetFollowsTextScale(false);
    EXPECT_FLOAT_EQ(roomy.UsedFontSize(), 20.0f);
    TextScale::SetFactor(2.0f);
    // Nothing is told: the layouts know the factor changed.
    EXPECT_FLOAT_EQ(roomy.UsedFontSize(), 40.0f);
    EXPECT_FLOAT_EQ(low.UsedFontSize(), 25.0f) << "1.2 x 25 = 30, the box's height";
    EXPECT_FLOAT_EQ(full.UsedFontSize(), 20.0f) << "too small even at the design size: unchanged";
    EXPECT_FLOAT_EQ(own.UsedFontSize(), 20.0f);
    for (const TextLabel* label : {&roomy, &low}) {
        EXPECT_FALSE(label->IsTextOverflowing());
    }
}

// Measuring for a fitted label ignores the box height of 30. At size 40 only five characters fit
// in 100 units, so "there," and "friend" no longer fit on a line whole and the height more than
// doubles.
TEST_F(ScaledLabelTest, ALabelSizedByItsTextAsksForTheWholeScaledSize)
{
    TextLabel& label = Label({100, 30}, "Hello there, friend");
    const float height = label.PreferredHeight();
    TextScale::SetFactor(2.0f);
    const Vector2 scaled = label.GetPreferredValues(label.Text(), 100.0f, 0.0f);
    EXPECT_GT(scaled.y, 2.0f * height) << "twice the size, and wrapped into more lines";
    EXPECT_LE(scaled.x, 100.0f);
}

// The maximum scales from 20 to 40, but the minimum stays at 10 for small boxes. At that size
// "Hello" is 25 x 12 and just fits the 30 x 12 box.
TEST_F(ScaledLabelTest, AutomaticSizingReachesTheScaledMaximumAndStillFallsToTheDesignMinimum)
{
    TextLabel& roomy = Label({400, 100}, "Hello");
    roomy.SetAutoSizing(true);
    roomy.SetFontSizeRange(10, 20);
    TextLabel& tight = Label({30, 12}, "Hello");
    tight.SetAutoSizing(true);
    tight.SetFontSizeRange(10, 20);
    TextScale::SetFactor(2.0f);
    EXPECT_FLOAT_EQ(roomy.UsedFontSize(), 40.0f);
    EXPECT_FLOAT_EQ(tight.UsedFontSize(), 10.0f) << "the scaled minimum, 20, would not fit the 12 high box";
}

}  // namespace
