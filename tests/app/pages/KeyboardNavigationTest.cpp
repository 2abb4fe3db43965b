// The shipped app walked by keyboard: the focus order of its pages, Enter
// doing what a tap does, focus coming back when a page closes, and a name
// for every node of the accessibility tree in every locale.
#include "app/pages/StackPages.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/data/SceneFile.h"
#include "engine/input/Input.h"
#include "engine/localization/Localization.h"
#include "engine/ui/AccessibilityTree.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/RectTransform.h"
#include "support/ContentDir.h"
#include "support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using app::PageType;

using enginetest::kContentDir;

// The scene without ad networks: an interstitial after closing a page would
// take the focus (as it should) and stand in the way of these roads.
const std::filesystem::path kScene = kContentDir / "Scenes" / "NoAds.json";

// One step on the road to a page: the control, by object name, and which
// of the controls of that name in focus order (1 for the first).
struct FocusStep {
    std::string object;
    int occurrence = 1;
};

class AppKeyboardFixture : public apptest::PlatformFixture {
protected:
    void Start(const std::string& locale = "en")
    {
        engine::RegisterAudioAssetLoaders();
        engine::Audio::SetBackend(std::make_unique<engine::NullAudioBackend>());
        localization.emplace(engine::LocalizationSettings{kContentDir / "Localization", {}, locale, {}});
        localization->Initialize();
        ASSERT_FALSE(engine::LoadSceneFileAt(kScene).empty())
            << testing::PrintToString(log->Messages(engine::LogLevel::Error));
        Rt().RunFor(1.5);
        ASSERT_EQ(Stack(), std::vector<PageType>{PageType::Main});
    }

    static std::vector<PageType> Stack() { return app::StackPages::Instance()->Types(); }

    void Press(int key, engine::KeyModifiers modifiers = engine::KeyModifiers::None)
    {
        Rt().GetInput().QueueKeyDown(key, modifiers);
        Rt().Frame();
    }

    void Settle() { Rt().RunFor(1.0); }

    static engine::GameObject* Focused() { return engine::FocusNavigator::FocusedObject(); }

    // The accessible name of the control with focus, "" for none.
    static std::string FocusName()
    {
        std::string name;
        engine::AccessibilityTree::ForEach(engine::AccessibilityTree::BuildTop(),
                                           [&](const engine::AccessibleNode& node) {
                                               if (node.object.Get() != nullptr && node.object.Get() == Focused()) {
                                                   name = node.name;
                                               }
                                           });
        return name;
    }

    // Names in Tab order, from the first control of the page until focus
    // comes round to it again.
    std::vector<std::string> TabOrder()
    {
        Press(engine::KeyCode::Tab, engine::KeyModifiers::Shift);
        Press(engine::KeyCode::Tab);
        const engine::GameObject* first = Focused();
        std::vector<std::string> names{FocusName()};
        for (int i = 0; i < 60; ++i) {
            Press(engine::KeyCode::Tab);
            if (Focused() == first) {
                break;
            }
            names.push_back(FocusName());
        }
        return names;
    }

    // Tabs to the step's control; false when the page has none.
    bool TabTo(const FocusStep& step)
    {
        int seen = 0;
        for (int i = 0; i < 60; ++i) {
            Press(engine::KeyCode::Tab);
            if (Focused() != nullptr && Focused()->Name() == step.object && ++seen == step.occurrence) {
                return true;
            }
        }
        return false;
    }

    // Enters each step's control in turn, settling after each.
    void Walk(const std::vector<FocusStep>& road)
    {
        for (const FocusStep& step : road) {
            ASSERT_TRUE(TabTo(step)) << step.object;
            Press(engine::KeyCode::Return);
            Settle();
        }
    }

    void Tap(const engine::GameObject& object)
    {
        const auto& rect = static_cast<const engine::RectTransform&>(object.GetTransform());
        const engine::Vector2 centre = rect.ScreenRect().Center();
        Rt().GetInput().QueuePointerDown(centre);
        Rt().Frame();
        Rt().GetInput().QueuePointerUp(centre);
        Rt().Frame();
    }

    std::optional<engine::Localization> localization;
};

struct PageOrder {
    std::string page;
    std::vector<FocusStep> road;
    std::vector<std::string> order;
};

class TabOrderTest : public AppKeyboardFixture {};

TEST_F(TabOrderTest, EachPageIsWalkedInReadingOrderFromTheBackButtonDown)
{
    const std::vector<std::string> rows{"Furniture Plus",      "Sky Islands",   "Knight Skins", "More Ores",
                                        "Desert Temple Quest", "Farm Friends",  "Pixel Robots", "Medieval Town",
                                        "Pocket Pets",         "Shadow Ninjas", "Frozen Caves", "Circuit Helpers"};
    Start();
    // Each row is followed by its star.
    std::vector<std::string> mods{"Back",        "Search mods", "Mods",      "Worlds",  "Skins",
                                  "Any version", "Favourites",  "Installed", "Featured"};
    for (const std::string& row : rows) {
        mods.push_back(row);
        mods.push_back("Favourite");
    }
    const std::vector<PageOrder> pages{
        {"main", {}, {"Browse mods", "My mods", "Settings", "Privacy policy", "Exit"}},
        {"mods", {{"Mods"}}, mods},
        {"mod",
         {{"Mods"}, {"ModButton", 4}},
         // The arrow to the previous screenshot is disabled on the first one.
         {"Back", "Favourite", "Next screenshot", "Versions", "How to install", "Get it"}},
        // Nothing is installed yet: "Update all" is disabled and passed.
        {"my mods", {{"MyMods"}}, {"Back"}},
        {"settings",
         {{"Settings"}},
         // Where consent is not required there are no privacy options.
         {"Back", "Click sound", "Next language", "Text size 100 %", "Reduce motion", "Personalised ads",
          "Rate the app", "Share the app"}},
    };
    for (const PageOrder& page : pages) {
        SCOPED_TRACE(page.page);
        Walk(page.road);
        EXPECT_EQ(TabOrder(), page.order);
        // Back to the main page for the next road.
        for (std::size_t i = 0; i < page.road.size(); ++i) {
            Press(engine::KeyCode::Back);
            Settle();
        }
        ASSERT_EQ(Stack(), std::vector<PageType>{PageType::Main});
    }
}

enum class Activation { Enter, Tap };

struct Opening {
    std::vector<FocusStep> road;
    FocusStep control;
    std::vector<PageType> stack;
};

class EnterAndTapTest : public AppKeyboardFixture, public testing::WithParamInterface<Activation> {};

TEST_P(EnterAndTapTest, EachControlOpensItsPageAndClosingThePageGivesItTheFocusBack)
{
    using P = PageType;
    const std::vector<Opening> openings{
        {{}, {"Mods"}, {P::Main, P::Mods}},
        {{}, {"Settings"}, {P::Main, P::Setting}},
        {{}, {"Privacy"}, {P::Main, P::Politics}},
        {{}, {"Exit"}, {P::Main, P::Exit}},
        {{{"Mods"}}, {"ModButton", 2}, {P::Main, P::Mods, P::SelectedMod}},
        {{{"Mods"}, {"ModButton"}}, {"Versions"}, {P::Main, P::Mods, P::SelectedMod, P::Versions}},
        {{{"Mods"}, {"ModButton"}}, {"Manual"}, {P::Main, P::Mods, P::SelectedMod, P::ShortManual}},
    };
    Start();
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.control.object);
        Walk(opening.road);
        const std::vector<PageType> before = Stack();
        ASSERT_TRUE(TabTo(opening.control));
        engine::GameObject* control = Focused();
        const std::string name = FocusName();
        if (GetParam() == Activation::Enter) {
            Press(engine::KeyCode::Return);
        } else {
            Tap(*control);
        }
        Settle();
        EXPECT_EQ(Stack(), opening.stack);
        Press(engine::KeyCode::Back);
        Settle();
        EXPECT_EQ(Stack(), before);
        EXPECT_EQ(Focused(), control);
        EXPECT_EQ(FocusName(), name);
        for (std::size_t i = 0; i < opening.road.size(); ++i) {
            Press(engine::KeyCode::Back);
            Settle();
        }
        ASSERT_EQ(Stack(), std::vector<PageType>{PageType::Main});
    }
}

INSTANTIATE_TEST_SUITE_P(Activations, EnterAndTapTest, testing::Values(Activation::Enter, Activation::Tap),
                         [](const auto& param) { return param.param == Activation::Enter ? "Enter" : "Tap"; });

TEST_F(TabOrderTest, TheBackButtonByEnterClosesThePageAsTheBackKeyDoes)
{
    Start();
    Walk({{"Settings"}});
    ASSERT_EQ(Stack(), (std::vector<PageType>{PageType::Main, PageType::Setting}));
    Walk({{"Back"}});
    EXPECT_EQ(Stack(), std::vector<PageType>{PageType::Main});
    EXPECT_EQ(FocusName(), "Settings");
}

// Every node of the tree, on every page a road reaches, has a name in
// every locale.
class NamesTest : public AppKeyboardFixture, public testing::WithParamInterface<std::string> {};

TEST_P(NamesTest, EveryNodeOfEveryPageHasAName)
{
    const std::vector<std::pair<std::string, std::vector<FocusStep>>> roads{
        {"main", {}},
        {"mods", {{"Mods"}}},
        {"mod", {{"Mods"}, {"ModButton"}}},
        {"mod without screenshots", {{"Mods"}, {"ModButton", 6}}},
        {"versions", {{"Mods"}, {"ModButton"}, {"Versions"}}},
        {"manual", {{"Mods"}, {"ModButton"}, {"Manual"}}},
        {"long manual", {{"Mods"}, {"ModButton"}, {"Manual"}, {"More"}}},
        {"settings", {{"Settings"}}},
        {"privacy", {{"Privacy"}}},
        {"exit", {{"Exit"}}},
    };
    Start(GetParam());
    ASSERT_EQ(localization->SelectedLocale().Code(), GetParam());
    for (const auto& [page, road] : roads) {
        SCOPED_TRACE(page);
        Walk(road);
        std::size_t count = 0;
        engine::AccessibilityTree::ForEach(
            engine::AccessibilityTree::BuildTop(), [&](const engine::AccessibleNode& node) {
                ++count;
                EXPECT_FALSE(node.name.empty())
                    << engine::RoleWord(node.role) << " at " << (node.object ? node.object->Path() : std::string("?"));
            });
        EXPECT_GE(count, 3u);
        for (std::size_t i = 0; i < road.size(); ++i) {
            Press(engine::KeyCode::Back);
            Settle();
        }
        ASSERT_EQ(Stack(), std::vector<PageType>{PageType::Main});
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, NamesTest, testing::Values("en", "de", "fr", "es", "pl", "uk"));

}  // namespace
