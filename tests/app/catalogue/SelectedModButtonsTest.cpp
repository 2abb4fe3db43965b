// The mod page's row of two buttons, versions and manual: both show side by
// side around the middle, and when the record hides one the other moves to
// the middle instead of staying alone on its side.
#include "app/catalogue/ModData.h"
#include "app/catalogue/SelectedModPage.h"
#include "engine/data/Instantiate.h"
#include "engine/data/ResourceCache.h"
#include "engine/ui/RectTransform.h"
#include "support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using app::ManualType;

struct ButtonsCase {
    std::string version;
    ManualType kind;
    bool showsVersions;
    bool showsManual;
};

class SelectedModButtonsTest : public apptest::PlatformFixture {};

TEST_F(SelectedModButtonsTest, TheButtonsThatShowAreCentredTogether)
{
    const std::vector<ButtonsCase> cases = {
        {"4.0, 4.1", ManualType::World, true, true},
        {"", ManualType::Skins, false, true},
        {"4.0", static_cast<ManualType>(0), true, false},
    };
    const engine::GameObject* original = resources->LoadTemplate("Prefabs/UI/Pages/SelectedMod");
    ASSERT_NE(original, nullptr);
    for (const ButtonsCase& c : cases) {
        SCOPED_TRACE("version '" + c.version + "', kind " + std::to_string(static_cast<int>(c.kind)));
        engine::GameObject& page = engine::Instantiate(*original, canvas);
        auto record = std::make_shared<app::ModData>();
        record->Version = c.version;
        record->Kind = c.kind;
        page.GetComponent<app::SelectedModPage>()->Setup(record);
        Rt().Frame();
        const engine::GameObject* versions = page.Find("Buttons/Row/Versions");
        const engine::GameObject* manual = page.Find("Buttons/Row/Manual");
        ASSERT_NE(versions, nullptr);
        ASSERT_NE(manual, nullptr);
        EXPECT_EQ(versions->ActiveInHierarchy(), c.showsVersions);
        EXPECT_EQ(manual->ActiveInHierarchy(), c.showsManual);
        const engine::Rect left = versions->GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Rect right = manual->GetComponent<engine::RectTransform>()->ScreenRect();
        // The middle of what shows lies in the middle of the 1080-wide page.
        float low = 1e9f;
        float high = -1e9f;
        if (c.showsVersions) {
            low = std::min(low, left.XMin());
            high = std::max(high, left.XMax());
        }
        if (c.showsManual) {
            low = std::min(low, right.XMin());
            high = std::max(high, right.XMax());
        }
        EXPECT_NEAR((low + high) / 2, 540.0f, 0.5f);
        if (c.showsVersions && c.showsManual) {
            EXPECT_LT(left.XMax(), right.XMin()) << "side by side, versions first";
        }
        engine::Destroy(page);
        Rt().Frame();
    }
}

}  // namespace
