#include "UiFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecycledRows.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

using namespace engine;
using enginetest::UiFixture;

// A viewport 900 x 1244 with the content anchored to its top; rows of 200
// with 24 between them and 32 of padding, as the mods list has them.
class RecycledRowsTest : public UiFixture {
protected:
    RecycledRowsTest()
    {
        viewport = &MakeRect("Viewport", nullptr, {900.0f, 1244.0f});
        content = &MakeRect("Content", &viewport->GetGameObject(), {0.0f, 0.0f});
        content->SetAnchorMin({0.0f, 1.0f});
        content->SetAnchorMax({1.0f, 1.0f});
        content->SetPivot({0.5f, 1.0f});
        layout.rowHeight = 200.0f;
        layout.spacing = 24.0f;
        layout.paddingTop = layout.paddingBottom = layout.paddingLeft = layout.paddingRight = 32.0f;
        rows.Attach(
            *content, nullptr, layout,
            [this](GameObject& parent) {
                ++made;
                GameObject& row = GameObject::Create("Row", &parent);
                row.AddComponent<RectTransform>();
                return &row;
            },
            [this](GameObject& row, std::size_t item) {
                bound[&row] = item;
                ++binds;
            });
    }

    // The items whose rows overlap the viewport at the content's position,
    // checked to sit where their item belongs.
    std::vector<std::size_t> Visible()
    {
        const float top = content->AnchoredPosition().y;
        std::vector<std::size_t> items;
        for (const auto& child : content->GetGameObject().Children()) {
            if (!child->ActiveSelf()) {
                continue;
            }
            const std::size_t item = bound.at(child.get());
            const auto& rect = static_cast<const RectTransform&>(child->GetTransform());
            const float rowTop = -rect.AnchoredPosition().y;
            // Positions this far down are floats of about 2^24: within one unit.
            EXPECT_NEAR(rowTop, 32.0 + static_cast<double>(item) * 224.0, 2.0) << item;
            if (rowTop < top + 1244.0f && rowTop + 200.0f > top) {
                items.push_back(item);
            }
        }
        std::sort(items.begin(), items.end());
        return items;
    }

    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
    RecycledRowsLayout layout;
    RecycledRows rows;
    std::unordered_map<GameObject*, std::size_t> bound;
    int made = 0;
    int binds = 0;
};

TEST_F(RecycledRowsTest, ScrollingAHundredThousandItemsShowsEachOnceInOrderWithAFixedPool)
{
    constexpr std::size_t kItems = 100'000;
    rows.SetCount(kItems);
    const float height = content->SizeDelta().y;
    EXPECT_NEAR(height, 32.0f + 100'000.0f * 224.0f - 24.0f + 32.0f, 4.0f);
    const std::size_t pool = rows.RowObjectCount();
    // 1244 units take six rows and part of a seventh; one more for a part
    // row at the other edge, and two above and below.
    EXPECT_EQ(pool, 6u + 1u + 4u);

    std::size_t next = 0;  // the next item not seen yet
    bool isInOrder = true;
    for (float position = 0.0f;; position += 600.0f) {
        const float clamped = std::min(position, height - 1244.0f);
        content->SetAnchoredPosition({0.0f, clamped});
        rows.Sync();
        const std::vector<std::size_t> items = Visible();
        ASSERT_FALSE(items.empty()) << clamped;
        for (std::size_t i = 1; i < items.size(); ++i) {
            isInOrder = isInOrder && items[i] == items[i - 1] + 1;
        }
        // Nothing is skipped: the first item shown is at most the next new one.
        isInOrder = isInOrder && items.front() <= next;
        next = std::max(next, items.back() + 1);
        if (clamped >= height - 1244.0f) {
            break;
        }
    }
    EXPECT_TRUE(isInOrder);
    EXPECT_EQ(next, kItems);
    EXPECT_EQ(rows.RowObjectCount(), pool);
    EXPECT_EQ(static_cast<std::size_t>(made), pool);
    EXPECT_EQ(content->GetGameObject().ChildCount(), pool);
}

TEST_F(RecycledRowsTest, AShortListMakesOnlyItsRowsAndAShorterOneHidesTheRest)
{
    rows.SetCount(3);
    EXPECT_EQ(rows.RowObjectCount(), 3u);
    EXPECT_EQ(Visible(), (std::vector<std::size_t>{0, 1, 2}));
    rows.SetCount(40);
    EXPECT_EQ(rows.RowObjectCount(), 11u);
    rows.SetCount(1);
    EXPECT_EQ(Visible(), (std::vector<std::size_t>{0}));
    EXPECT_EQ(rows.ShownItems(), (std::vector<std::size_t>{0}));
    rows.SetCount(0);
    EXPECT_TRUE(Visible().empty());
    EXPECT_EQ(content->SizeDelta().y, 64.0f);
}

TEST_F(RecycledRowsTest, AStepOfOneRowRebindsOneRow)
{
    rows.SetCount(1000);
    content->SetAnchoredPosition({0.0f, 224.0f * 10.0f});
    rows.Sync();
    const int before = binds;
    content->SetAnchoredPosition({0.0f, 224.0f * 11.0f});
    rows.Sync();
    EXPECT_EQ(binds - before, 1);
    // Staying put binds nothing; Rebind binds every row again.
    rows.Sync();
    EXPECT_EQ(binds - before, 1);
    rows.Rebind();
    EXPECT_EQ(binds - before, 1 + static_cast<int>(rows.RowObjectCount()));
}

}  // namespace
