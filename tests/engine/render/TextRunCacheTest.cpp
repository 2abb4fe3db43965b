/*
 * Checks that a cache of rasterized text runs redoes work just for the runs whose look changed,
 * lets go of the runs of destroyed labels and evicts by a byte budget when a frame ends. The tests
 * ask for a label's runs, change the label or the budget, then compare the returned pointers and
 * the running rasterize count. The fixture's label has two runs, one plain and one bold, so the
 * count grows by one or two at a time. A frame here is simply the RunsFor calls between two
 * EndFrame calls.
 */
#include "support/UiSceneFixture.h"

#include "engine/host/sdl/SdlFontBackend.h"
#include "engine/render/TextRunCache.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontBackend.h"
#include "engine/ui/TextLabel.h"

namespace {

using namespace engine;

class TextRunCacheTest : public enginetest::UiSceneFixture {
protected:
    TextRunCacheTest()
    {
        // The backend is in place before a font is loaded, and the destructor takes the two down
        // in the reverse order.
        FontBackend::Install(std::make_unique<SdlFontBackend>());
        Font::SetDefault(Font::FromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
        label = &Box("Label", *canvas, {}, {800, 200}).AddComponent<TextLabel>();
        label->SetText("Plain <b>bold</b>");
    }
    ~TextRunCacheTest() override
    {
        Font::SetDefault(nullptr);
        FontBackend::Install(nullptr);
    }

    TextLabel* label = nullptr;
    TextRunCache cache;
};

TEST_F(TextRunCacheTest, UnchangedAndRecolouredLabelsKeepTheirRuns)
{
    const auto first = cache.RunsFor(*label);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_NE(first[0], nullptr);
    ASSERT_NE(first[1], nullptr);
    EXPECT_EQ(cache.RasterizeCount(), 2u);
    // Equality here compares texture pointers, so a fresh texture with the same pixels would fail.
    EXPECT_EQ(cache.RunsFor(*label), first);
    label->SetColor(Color::FromHex(0xFF0000FF));
    EXPECT_EQ(cache.RunsFor(*label), first);
    EXPECT_EQ(cache.RasterizeCount(), 2u);
}

TEST_F(TextRunCacheTest, ChangedTextSizeOrStyleRasterizeOnlyTheRunsThatChanged)
{
    const auto first = cache.RunsFor(*label);
    label->SetText("Plain <b>heavy</b>");
    const auto changedText = cache.RunsFor(*label);
    EXPECT_EQ(changedText[0], first[0]);
    EXPECT_NE(changedText[1], first[1]);
    // Two runs from the first call plus the new bold one; "Plain " keeps its texture.
    EXPECT_EQ(cache.RasterizeCount(), 3u);

    label->SetFontSize(48.0f);
    const auto resized = cache.RunsFor(*label);
    EXPECT_NE(resized[0], changedText[0]);
    EXPECT_GT(resized[0]->Height(), changedText[0]->Height());
    // A new size affects both runs, so 3 becomes 5, and the italic style below makes it 7 in the
    // same way.
    EXPECT_EQ(cache.RasterizeCount(), 5u);

    label->SetFontStyle(FontStyle::Italic);
    cache.RunsFor(*label);
    EXPECT_EQ(cache.RasterizeCount(), 7u);
}

TEST_F(TextRunCacheTest, DestroyedLabelsArePruned)
{
    // A shared pointer kept here would hold the texture alive by itself, and expired() could not
    // become true.
    const std::weak_ptr<Texture2D> run = cache.RunsFor(*label)[0];
    DestroyImmediate(label->GetGameObject());
    cache.Prune();
    EXPECT_TRUE(run.expired());
}

TEST_F(TextRunCacheTest, OverBudgetTheLabelsUsedLongestAgoAreEvictedButNeverThoseOfTheFrame)
{
    TextLabel& second = Box("Second", *canvas, {0, 300}, {800, 200}).AddComponent<TextLabel>();
    second.SetText("Second label");
    TextLabel& third = Box("Third", *canvas, {0, -300}, {800, 200}).AddComponent<TextLabel>();
    third.SetText("Third label");

    cache.RunsFor(*label);
    cache.EndFrame();
    cache.RunsFor(second);
    cache.EndFrame();
    // Read before EndFrame, so the total covers the runs of all three labels.
    const std::size_t threeLabels = [&] {
        cache.RunsFor(third);
        return cache.Bytes();
    }();
    ASSERT_GT(threeLabels, 0u);
    // Room for about two: the oldest goes.
    cache.SetBudget(threeLabels - 1);
    cache.EndFrame();
    EXPECT_EQ(cache.LabelCount(), 2u);
    EXPECT_LE(cache.Bytes(), cache.Budget());
    const std::uint64_t before = cache.RasterizeCount();
    // No new rasterizing for these two shows that the evicted label was the first one, last used
    // two frames before the third.
    cache.RunsFor(second);
    cache.RunsFor(third);
    EXPECT_EQ(cache.RasterizeCount(), before);
    // An evicted label rasterizes again when drawn.
    cache.RunsFor(*label);
    EXPECT_EQ(cache.RasterizeCount(), before + 2);

    // A budget smaller than one frame's text keeps that frame's text.
    cache.SetBudget(1);
    cache.EndFrame();
    // All three were asked for since the last EndFrame, so even one byte of budget evicts none.
    // The next frame asks for none, and all go.
    EXPECT_EQ(cache.LabelCount(), 3u);
    cache.EndFrame();
    EXPECT_EQ(cache.LabelCount(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);
}

}  // namespace
