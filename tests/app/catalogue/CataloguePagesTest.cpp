/*
 * Runs the catalogue's pages from JSON templates and records written to a temporary folder: the
 * list of mods, a mod's own page, its versions and its manuals. The fixture's constructor writes a
 * complete set of files, a test may replace some of them, and only then does Start build the page
 * stack that reads them. From there tests move as a user would, by invoking buttons and running
 * frames, and check the labels, active objects, page order and logged errors that result. Strings
 * show their entry names, except in the last test, which sets up localization.
 */
#include "support/AppFixture.h"

#include "app/catalogue/CompactCatalogue.h"
#include "app/catalogue/LongManualPage.h"
#include "app/catalogue/ModsPage.h"
#include "app/catalogue/OpenAdPageButton.h"
#include "app/catalogue/OpenManualPageButton.h"
#include "app/catalogue/OpenSelectedModPageButton.h"
#include "app/catalogue/ScreenshotMod.h"
#include "app/catalogue/SelectedModPage.h"
#include "app/catalogue/ShortManualPage.h"
#include "app/catalogue/VersionsPage.h"
#include "app/pages/StackPages.h"
#include "engine/data/Instantiate.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using app::PageType;
using app::StackPages;

// The number of pieces is one more than the number of commas, so an empty string gives one empty
// piece and a trailing comma adds one. Only the space character is dropped: in the fifth case the
// tab stays with 3.9 and the newline with 4.0.
TEST(VersionSplitTest, SpacesGoCommasSplitAndEveryOtherCharacterStays)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"4.1, 4.2", {"4.1", "4.2"}},
        {"4.1,,4.2", {"4.1", "", "4.2"}},
        {"4.1,", {"4.1", ""}},
        {"  4.0  ", {"4.0"}},
        {"3.9\t,\n4.0", {"3.9\t", "\n4.0"}},
        {"", {""}},
        {",", {"", ""}},
    };
    for (const auto& [versions, pieces] : cases) {
        EXPECT_EQ(app::VersionsPage::SplitVersions(versions), pieces) << "'" << versions << "'";
    }
}

// Component and children go in as raw JSON, so the caller supplies valid text and its own commas
// between children. Doubled braces come out of the format call as single ones. The page's type
// also serves as the object's name.
std::string Page(const std::string& type, const std::string& component, const std::string& children = "")
{
    return fmt::format(R"({{"name": "{0}", "components": [
        {{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {{"type": "CanvasGroup"}}, {1}], "children": [{2}]}})",
                       type, component, children);
}

// One name yields all the paths: Forest with three screenshots gets Mods/Forest.shelfmod,
// Shots/ForestIcon and Shots/Forest0 to Shots/Forest2. The sprites have to be written separately.
// The description's entry is the name followed by " text".
std::string Record(const std::string& name, const std::string& version, int screenshots, bool isRewarded,
                   const std::string& kind = "Mods")
{
    std::string shots;
    for (int i = 0; i < screenshots; ++i) {
        shots += fmt::format("{}\"Shots/{}{}\"", i == 0 ? "" : ", ", name, i);
    }
    return fmt::format(R"({{"type": "ModData", "_modName": {{"table": "Mods", "entry": "{0}"}},
        "_descriptionMod": {{"table": "Mods", "entry": "{0} text"}}, "ModPath": "Mods/{0}.shelfmod",
        "IsShowRewardAdAfterOpenMod": {1}, "Version": "{2}", "Icon": "Shots/{0}Icon", "Screenshots": [{3}],
        "Kind": "{4}"}})",
                       name, isRewarded ? "true" : "false", version, shots, kind);
}

// Starts inactive, so a block that is found active later was switched on by the manual page.
std::string Block(const std::string& name)
{
    return fmt::format(R"({{"name": "{}", "active": false, "components": [{{"type": "RectTransform"}}]}})", name);
}

class CataloguePagesTest : public apptest::AppFixture {
protected:
    // Writes everything before a stack exists, so a test can still overwrite a file before it
    // calls Start. Main, ShowAD and LoadMod are plain BasePage templates, because the tests only
    // ask whether those pages are on the stack.
    CataloguePagesTest()
    {
        Write("Prefabs/UI/Pages/StartLoad.json", R"({"name": "StartLoad", "components": [
            {"type": "RectTransform"}, {"type": "CanvasGroup"}, {"type": "StartLoadPage", "PageType": "StartLoad"}]})");
        Write("Prefabs/UI/Pages/Main.json", Page("Main", R"({"type": "BasePage", "PageType": "Main"})"));
        Write("Prefabs/UI/Pages/ShowAD.json", Page("ShowAD", R"({"type": "BasePage", "PageType": "ShowAD"})"));
        Write("Prefabs/UI/Pages/LoadMod.json", Page("LoadMod", R"({"type": "BasePage", "PageType": "LoadMod"})"));
        // The row is 200 units high. The scrolling test counts 224 units from one row to the next,
        // so a change of this height has to be carried over there.
        Write("Prefabs/UI/Widgets/ModButton.json", R"({"name": "ModButton", "components": [
            {"type": "RectTransform", "sizeDelta": [900, 200]}, {"type": "Image"}, {"type": "Button"},
            {"type": "OpenSelectedModPageButton", "_nameMod": "Name", "_iconMod": "Icon"}],
          "children": [{"name": "Name", "components": [{"type": "RectTransform"}, {"type": "TextLabel"}]},
                       {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})");
        // Quoted field values such as List and Empty name children of the same page. Empty starts
        // inactive, so finding it active shows that the page turned it on.
        Write("Prefabs/UI/Pages/Mods.json",
              Page("Mods",
                   R"({"type": "ModsPage", "PageType": "Mods", "_parent": "List", "_emptyState": "Empty",
                       "_openModPageButtonTemplate": {"template": "Prefabs/UI/Widgets/ModButton"}})",
                   R"({"name": "List", "components": [{"type": "RectTransform"}]},
                      {"name": "Empty", "active": false, "components": [{"type": "RectTransform"}]})"));
        // The dot points at the object itself, which carries the Image that the screenshot's
        // sprite goes into. Its size equals that of the carousel in the page below, one screenshot
        // to a view.
        Write("Prefabs/UI/Widgets/Screenshot.json", R"({"name": "Shot", "components": [
            {"type": "RectTransform", "sizeDelta": [1080, 600]}, {"type": "Image"},
            {"type": "ScreenshotMod", "Icon": "."}]})");
        // The Manual button has no kind in the template; it gets one from the record shown. The
        // Open button is not among the page's fields and is found by its name in the tests.
        Write("Prefabs/UI/Pages/SelectedMod.json",
              Page("SelectedMod",
                   R"({"type": "SelectedModPage", "PageType": "SelectedMod", "_nameMod": "Name",
                       "_descriptionText": "Description", "_scrollRect": "Carousel",
                       "_screenshotsTemplate": {"template": "Prefabs/UI/Widgets/Screenshot"},
                       "_openVersionPageButton": "Versions", "_openManualPageButton": "Manual"})",
                   R"({"name": "Name", "components": [{"type": "RectTransform"}, {"type": "TextLabel"}]},
                      {"name": "Description", "components": [{"type": "RectTransform"}, {"type": "TextLabel"}]},
                      {"name": "Carousel", "components": [{"type": "RectTransform", "sizeDelta": [1080, 600]},
                         {"type": "ScrollRectWithEvents", "content": "Carousel/Content", "vertical": false},
                         {"type": "FixedScrollRect"}],
                       "children": [{"name": "Content", "components": [{"type": "RectTransform"}]}]},
                      {"name": "Versions", "components": [{"type": "RectTransform"}, {"type": "Button"},
                         {"type": "OpenPageButton", "_pageType": "Versions"}]},
                      {"name": "Manual", "components": [{"type": "RectTransform"}, {"type": "Button"},
                         {"type": "OpenManualPageButton"}]},
                      {"name": "Open", "components": [{"type": "RectTransform"}, {"type": "Button"},
                         {"type": "OpenAdPageButton"}]})"));
        Write("Prefabs/UI/Widgets/Version.json",
              R"({"name": "Version", "components": [{"type": "RectTransform"}, {"type": "TextLabel"}]})");
        Write("Prefabs/UI/Pages/Versions.json",
              Page("Versions",
                   R"({"type": "VersionsPage", "PageType": "Versions", "_parent": "List",
                       "_versionTemplate": {"template": "Prefabs/UI/Widgets/Version"}})",
                   R"({"name": "List", "components": [{"type": "RectTransform"}]})"));
        // Both manual pages share these children and fields. The Scroll object has no content of
        // its own, so whatever a test finds there was bound by the page.
        const std::string manualChildren = Block("Mods") + "," + Block("World") + "," + Block("Skins") +
                                           R"(, {"name": "Scroll", "components": [{"type": "RectTransform"},
                                                   {"type": "ScrollRect"}]})";
        // Has no closing brace, because each page puts its own fields before this text and adds
        // the brace after it.
        const std::string manualFields =
            R"("_modsContent": "Mods", "_worldContent": "World", "_skinsContent": "Skins", "_scrollRect": "Scroll")";
        Write("Prefabs/UI/Pages/ShortManual.json",
              Page("ShortManual",
                   R"({"type": "ShortManualPage", "PageType": "ShortManual", "_openLongManualButton": "Long", )" +
                       manualFields + "}",
                   manualChildren +
                       R"(, {"name": "Long", "components": [{"type": "RectTransform"}, {"type": "Button"}]})"));
        Write("Prefabs/UI/Pages/LongManual.json",
              Page("LongManual", R"({"type": "LongManualPage", "PageType": "LongManual", )" + manualFields + "}",
                   manualChildren));
        // One file for each sprite path that the three records below mention: an icon for every
        // record, and screenshots for Forest alone.
        for (const char* sprite : {"Shots/ForestIcon", "Shots/Forest0", "Shots/Forest1", "Shots/Forest2",
                                   "Shots/CastleIcon", "Shots/RobotIcon"}) {
            Write(std::string(sprite) + ".json", R"({"type": "Sprite"})");
        }
        // The records differ where the pages branch. Forest has versions and screenshots and opens
        // directly, Castle has neither and asks for an ad, and Robot is a skin.
        Write("ModsData/Forest.json", Record("Forest", "4.1, 4.2", 3, false));
        Write("ModsData/Castle.json", Record("Castle", "", 0, true, "World"));
        Write("ModsData/Robot.json", Record("Robot", "4.0", 0, false, "Skins"));
        // This order fixes the indices that the tests pass to OpenMod: 0 is Forest, 1 is Castle
        // and 2 is Robot.
        WriteCatalogue({"Forest", "Castle", "Robot"});
    }

    // Replaces the list of records but writes none of them, so a name without a file gives a
    // dangling entry. Repeated names stay repeated, and {"Robot", "Forest"} becomes
    // "ModsData/Robot", "ModsData/Forest".
    void WriteCatalogue(const std::vector<std::string>& names)
    {
        std::string list;
        for (const auto& name : names) {
            list += (list.empty() ? "\"ModsData/" : ", \"ModsData/") + name + "\"";
        }
        Write("ModsData/ModsContainer.json", R"({"type": "ModsContainer", "_modsData": [)" + list + "]}");
    }

    // The wait takes the stack past its StartLoad page, so that Main lies at the bottom when a
    // test opens its first page. A test that starts again destroys the old stack first.
    void Start()
    {
        stack = &FullScreen("Pages").AddComponent<StackPages>();
        Rt().RunFor(1.5);
    }

    // T has to be the component that the template of this type carries. The frames run before the
    // page is handed back, so the caller sees it filled.
    template <class T>
    T* Open(PageType type)
    {
        auto* page = stack->PageShow<T>(type);
        Rt().RunFor(0.6);
        return page;
    }

    // Reads the labels of the row objects in child order. That is the whole catalogue only while
    // every record has a row of its own, as in the short lists here; a long list makes fewer rows
    // than records.
    std::vector<std::string> ButtonNames(const app::ModsPage& page) const
    {
        std::vector<std::string> names;
        for (const auto& child : page.GetGameObject().Find("List")->Children()) {
            names.push_back(child->Find("Name")->GetComponent<engine::TextLabel>()->Text());
        }
        return names;
    }

    // The index counts the row objects under List, which match the catalogue's order in an
    // unscrolled short list. A broken record has no row, so those after it move up by one.
    app::SelectedModPage* OpenMod(std::size_t index)
    {
        auto* mods = Open<app::ModsPage>(PageType::Mods);
        auto* button = mods->GetGameObject().Find("List")->Child(index)->GetComponent<engine::Button>();
        button->OnClick.Invoke();
        Rt().RunFor(0.6);
        return stack->GetCurrentPage<app::SelectedModPage>();
    }

    // Invokes the button's event directly, with no pointer involved, so this shows what a click
    // does and not whether the button could be hit.
    void Click(const engine::GameObject& page, const char* path)
    {
        page.Find(path)->GetComponent<engine::Button>()->OnClick.Invoke();
        Rt().RunFor(0.6);
    }

    // Does not own the stack. It is null before Start, and after the stack is destroyed it must
    // not be used until Start has run again.
    StackPages* stack = nullptr;
};

TEST_F(CataloguePagesTest, NRecordsGiveNButtonsInCatalogueOrder)
{
    // Forest appears twice on purpose: a repeated entry gets a second button and is not merged
    // with the first.
    WriteCatalogue({"Robot", "Forest", "Castle", "Forest"});
    Start();
    auto* mods = Open<app::ModsPage>(PageType::Mods);
    ASSERT_NE(mods, nullptr);
    EXPECT_EQ(ButtonNames(*mods), (std::vector<std::string>{"Robot", "Forest", "Castle", "Forest"}));
    EXPECT_FALSE(mods->GetGameObject().Find("Empty")->ActiveSelf());
    const auto* icon = mods->GetGameObject().Find("List")->Child(0)->Find("Icon")->GetComponent<engine::Image>();
    ASSERT_NE(icon->GetSprite(), nullptr);
    EXPECT_EQ(icon->GetSprite()->ResourcePath(), "Shots/RobotIcon");
}

// Sixty records must not cost sixty rows. The list keeps a fixed set of row objects and gives them
// other records as it scrolls, so a row's label, its record and its click all have to change
// together.
TEST_F(CataloguePagesTest, TheListMakesTheRowsInViewAndRebindsThemToTheRecordsItScrollsTo)
{
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) {
        const std::string name = fmt::format("Mod{}", i);
        Write("ModsData/" + name + ".json",
              fmt::format(R"({{"type": "ModData", "_modName": {{"table": "Mods", "entry": "{0}"}},
                  "ModPath": "Mods/{0}.shelfmod", "Icon": "Shots/RobotIcon"}})",
                          name));
        names.push_back(name);
    }
    WriteCatalogue(names);
    Start();
    auto* mods = Open<app::ModsPage>(PageType::Mods);
    ASSERT_NE(mods, nullptr);
    engine::GameObject* list = mods->GetGameObject().Find("List");
    const std::size_t rows = list->ChildCount();
    EXPECT_LT(rows, 20u);
    EXPECT_EQ(rows, mods->Rows().RowObjectCount());
    // Also checks that the label and the button agree on the record, since a row rebound only in
    // part would show one mod and open another. Without a row it returns a text that makes the
    // failure readable.
    auto recordAt = [&](std::size_t item) -> std::string {
        engine::GameObject* row = mods->Rows().RowFor(item);
        if (row == nullptr) {
            return "<no row>";
        }
        const auto* button = row->GetComponent<app::OpenSelectedModPageButton>();
        EXPECT_EQ(row->Find("Name")->GetComponent<engine::TextLabel>()->Text(), button->GetModData()->Id());
        return button->GetModData()->Id();
    };
    EXPECT_EQ(recordAt(0), "Mod0");
    // Goes forward, then to the very last record, then back, so that rows are rebound in both
    // directions.
    for (const std::size_t item : {30u, 59u, 5u}) {
        auto& rect = static_cast<engine::RectTransform&>(list->GetTransform());
        // For item 30 this is 32 + 224 x 30 = 6752 units.
        rect.SetAnchoredPosition({0.0f, 32.0f + 224.0f * static_cast<float>(item)});
        // Rebinds the rows to the new position at once, without waiting for a frame.
        mods->Rows().Sync();
        EXPECT_EQ(recordAt(item), fmt::format("Mod{}", item));
        // An unchanged count shows that the rows were reused and not added to.
        EXPECT_EQ(list->ChildCount(), rows);
    }
    // A rebound row opens its new record.
    mods->Rows().RowFor(5)->GetComponent<engine::Button>()->OnClick.Invoke();
    Rt().RunFor(0.6);
    const auto* page = stack->GetCurrentPage<app::SelectedModPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetModData()->Id(), "Mod5");
}

TEST_F(CataloguePagesTest, ABrokenOrMissingRecordIsNamedWithItsEntryAndTheOthersStillShow)
{
    // Holds a string where a true or false belongs, so the record exists but cannot be read.
    // Missing, by contrast, has no file at all.
    Write("ModsData/Castle.json", R"({"type": "ModData", "IsShowRewardAdAfterOpenMod": "yes"})");
    WriteCatalogue({"Forest", "Castle", "Missing", "Robot"});
    Start();
    auto* mods = Open<app::ModsPage>(PageType::Mods);
    ASSERT_NE(mods, nullptr);
    EXPECT_EQ(ButtonNames(*mods), (std::vector<std::string>{"Forest", "Robot"}));
    EXPECT_FALSE(mods->GetGameObject().Find("Empty")->ActiveSelf());
    const auto errors = log->Messages(engine::LogLevel::Error);
    // Both words have to be in the same line; two separate errors that each name one of them do
    // not count.
    auto mentions = [&](const std::string& a, const std::string& b) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& line) {
            return line.find(a) != std::string::npos && line.find(b) != std::string::npos;
        });
    };
    // The broken record is reported under its own path with the field at fault, the missing one
    // under the catalogue that lists it.
    EXPECT_TRUE(mentions("ModsData/Castle", "IsShowRewardAdAfterOpenMod")) << testing::PrintToString(errors);
    EXPECT_TRUE(mentions("ModsData/ModsContainer", "ModsData/Missing")) << testing::PrintToString(errors);
}

TEST_F(CataloguePagesTest, AMissingOrBrokenCatalogueShowsTheEmptyStateWithOneErrorNamingTheFile)
{
    // The empty text means no catalogue file at all. The second round has a file whose list is a
    // number.
    for (const char* text : {"", R"({"type": "ModsContainer", "_modsData": 3})"}) {
        std::filesystem::remove(folder / "ModsData" / "ModsContainer.json");
        if (*text != '\0') {
            Write("ModsData/ModsContainer.json", text);
        }
        // Resources and log are cleared in each round; otherwise the second could be given what
        // the first had loaded, and the count of errors would include the first round's.
        resources->Clear();
        log->Clear();
        Start();
        auto* mods = Open<app::ModsPage>(PageType::Mods);
        ASSERT_NE(mods, nullptr);
        EXPECT_EQ(mods->GetGameObject().Find("List")->ChildCount(), 0u);
        EXPECT_TRUE(mods->GetGameObject().Find("Empty")->ActiveSelf());
        const auto errors = log->Messages(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_NE(errors[0].find("ModsData/ModsContainer"), std::string::npos) << errors[0];
        // The first round's stack has to be gone before the next Start, and a frame is run after
        // the call to destroy it.
        engine::Destroy(stack->GetGameObject());
        Rt().Frame();
    }
}

TEST_F(CataloguePagesTest, ACatalogueFileShowsItsRecordsAndATapOpensTheRecordReadFromIt)
{
    app::CompactCatalogue::Writer writer;
    for (const char* name : {"Robot", "Forest", "Castle"}) {
        // The records are loaded from their JSON files, which the constructor has written, and go
        // in with Robot first, an order different from that of the JSON catalogue.
        ASSERT_TRUE(writer.Add(*engine::Resources::Load<app::ModData>(std::string("ModsData/") + name)));
    }
    std::string error;
    ASSERT_TRUE(writer.Write(folder / "ModsData" / "ModsContainer.shelfcat", error)) << error;
    // With the JSON list gone, the names below can only come from the file just written. The cache
    // is cleared for the same reason.
    std::filesystem::remove(folder / "ModsData" / "ModsContainer.json");
    resources->Clear();
    Start();
    auto* mods = Open<app::ModsPage>(PageType::Mods);
    ASSERT_NE(mods, nullptr);
    EXPECT_EQ(ButtonNames(*mods), (std::vector<std::string>{"Robot", "Forest", "Castle"}));
    // Row 1 is Forest in this order. Its path and three screenshots must have come through the
    // writer and back.
    app::SelectedModPage* page = OpenMod(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetModData()->Id(), "Forest");
    EXPECT_EQ(page->GetModData()->ModPath(), "Mods/Forest.shelfmod");
    EXPECT_EQ(page->GetModData()->Screenshots.size(), 3u);
    EXPECT_EQ(log->Messages(engine::LogLevel::Error), std::vector<std::string>{});

    // A file that is not a catalogue shows the empty state, with one error naming it.
    engine::Destroy(stack->GetGameObject());
    Rt().Frame();
    // Overwrites the good file, while the JSON list stays removed, so the page has nothing else to
    // fall back on.
    Write("ModsData/ModsContainer.shelfcat", "SHELFCAT but no more");
    resources->Clear();
    Start();
    mods = Open<app::ModsPage>(PageType::Mods);
    ASSERT_NE(mods, nullptr);
    EXPECT_TRUE(mods->GetGameObject().Find("Empty")->ActiveSelf());
    const auto errors = log->Messages(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("ModsData/ModsContainer.shelfcat"), std::string::npos) << errors[0];
}

TEST_F(CataloguePagesTest, ATapOpensTheModsPageWithItsTextsAndScreenshotsInOrder)
{
    Start();
    app::SelectedModPage* page = OpenMod(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetModData()->ModPath(), "Mods/Forest.shelfmod");
    const engine::GameObject& object = page->GetGameObject();
    // No string tables are set up in this test, so the label shows the entry's own name, and the
    // description shows "Forest text".
    EXPECT_EQ(object.Find("Name")->GetComponent<engine::TextLabel>()->Text(), "Forest");
    EXPECT_EQ(object.Find("Description")->GetComponent<engine::TextLabel>()->Text(), "Forest text");
    EXPECT_TRUE(object.Find("Versions")->ActiveSelf());
    const engine::GameObject* content = object.Find("Carousel/Content");
    ASSERT_EQ(content->ChildCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto* shot = content->Child(i)->GetComponent<app::ScreenshotMod>();
        EXPECT_EQ(shot->Icon->GetSprite()->ResourcePath(), fmt::format("Shots/Forest{}", i));
    }
    EXPECT_EQ(page->Carousel()->NowChild(), 0);
    // Forest was written without a kind argument, so it has the helper's default, Mods, and the
    // page has passed that on to its button.
    EXPECT_EQ(object.Find("Manual")->GetComponent<app::OpenManualPageButton>()->GetManualType(), app::ManualType::Mods);
}

TEST_F(CataloguePagesTest, ARecordWithoutVersionsOrScreenshotsHidesTheButtonAndLeavesTheCarouselEmpty)
{
    Start();
    app::SelectedModPage* page = OpenMod(1);
    ASSERT_NE(page, nullptr);
    // The version text is empty. Splitting it would give one empty piece, so the button has to go
    // by the text and not by the number of pieces.
    EXPECT_FALSE(page->GetGameObject().Find("Versions")->ActiveSelf());
    EXPECT_EQ(page->GetGameObject().Find("Carousel/Content")->ChildCount(), 0u);
}

TEST_F(CataloguePagesTest, TheOpenButtonGoesThroughTheAdPageOnlyWhenTheRecordAsks)
{
    Start();
    // Forest does not ask for an ad and goes straight to LoadMod; Castle does and goes to ShowAD.
    for (const auto& [index, expected] : {std::pair{0u, PageType::LoadMod}, std::pair{1u, PageType::ShowAD}}) {
        app::SelectedModPage* page = OpenMod(index);
        ASSERT_NE(page, nullptr);
        Click(page->GetGameObject(), "Open");
        EXPECT_EQ(stack->Types(),
                  (std::vector<PageType>{PageType::Main, PageType::Mods, PageType::SelectedMod, expected}));
        // Four pages are open, so three hides leave Main alone and the second record starts from
        // the same stack as the first.
        for (int i = 0; i < 3; ++i) {
            stack->PageHide();
            Rt().RunFor(0.6);
        }
    }
}

TEST_F(CataloguePagesTest, TheVersionsPageListsTheSelectedRecordsVersions)
{
    Start();
    app::SelectedModPage* page = OpenMod(0);
    Click(page->GetGameObject(), "Versions");
    auto* versions = stack->GetCurrentPage<app::VersionsPage>();
    ASSERT_NE(versions, nullptr);
    std::vector<std::string> texts;
    for (const auto& child : versions->GetGameObject().Find("List")->Children()) {
        texts.push_back(child->GetComponent<engine::TextLabel>()->Text());
    }
    // The record holds "4.1, 4.2"; the space after the comma is gone from the second label.
    EXPECT_EQ(texts, (std::vector<std::string>{"4.1", "4.2"}));
}

// The order is Mods, World, Skins, so {false, false, true} means that only the skins block is
// shown.
std::vector<bool> ActiveBlocks(const engine::GameObject& page)
{
    return {page.Find("Mods")->ActiveSelf(), page.Find("World")->ActiveSelf(), page.Find("Skins")->ActiveSelf()};
}

TEST_F(CataloguePagesTest, TheManualButtonOpensOnlyItsKindsBlockBoundToTheScrollView)
{
    Start();
    app::SelectedModPage* page = OpenMod(2);  // a skin
    Click(page->GetGameObject(), "Manual");
    auto* shortManual = stack->GetCurrentPage<app::ShortManualPage>();
    ASSERT_NE(shortManual, nullptr);
    const engine::GameObject& shortObject = shortManual->GetGameObject();
    EXPECT_EQ(ActiveBlocks(shortObject), (std::vector<bool>{false, false, true}));
    // The template leaves the scroll view unbound. The page has to give it the block it turned on,
    // or the view would have nothing to scroll.
    EXPECT_EQ(shortObject.Find("Scroll")->GetComponent<engine::ScrollRect>()->Content(),
              &shortObject.Find("Skins")->GetTransform());
    Click(shortObject, "Long");
    auto* longManual = stack->GetCurrentPage<app::LongManualPage>();
    ASSERT_NE(longManual, nullptr);
    // The kind has to travel on from the short manual to the long one, which is opened by a button
    // that belongs to the page and not to the record.
    EXPECT_EQ(ActiveBlocks(longManual->GetGameObject()), (std::vector<bool>{false, false, true}));
}

TEST_F(CataloguePagesTest, AnUnsetKindOpensEmptyManuals)
{
    Start();
    // A button without a kind is copied as one, without complaint.
    engine::GameObject& holder = FullScreen("Holder");
    holder.AddComponent<engine::Button>();
    const auto& original = holder.AddComponent<app::OpenManualPageButton>();
    // Copied from a live component and not made from a template, so the unset kind passes through
    // the copying itself.
    auto* button = engine::Instantiate(original, canvas);
    ASSERT_NE(button, nullptr);
    // Zero is the value of a kind that was never set. It matches none of the three blocks, so both
    // manuals open with all of them off and the short one's scroll view has no content.
    EXPECT_EQ(static_cast<int>(button->GetManualType()), 0);
    EXPECT_EQ(log->Messages(engine::LogLevel::Error), std::vector<std::string>{});
    Rt().Frame();
    button->GetGameObject().GetComponent<engine::Button>()->OnClick.Invoke();
    Rt().RunFor(0.6);
    auto* shortManual = stack->GetCurrentPage<app::ShortManualPage>();
    ASSERT_NE(shortManual, nullptr);
    EXPECT_EQ(ActiveBlocks(shortManual->GetGameObject()), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(shortManual->GetGameObject().Find("Scroll")->GetComponent<engine::ScrollRect>()->Content(), nullptr);
    Click(shortManual->GetGameObject(), "Long");
    auto* longManual = stack->GetCurrentPage<app::LongManualPage>();
    ASSERT_NE(longManual, nullptr);
    EXPECT_EQ(ActiveBlocks(longManual->GetGameObject()), (std::vector<bool>{false, false, false}));
}

}  // namespace

namespace {

// Texts are looked up when a page is built and are not followed afterwards. A page that is already
// open therefore keeps its language through a switch, and only one built later shows the new one.
TEST_F(CataloguePagesTest, PagesBuiltBeforeALanguageSwitchKeepTheirTextsAndNewOnesTakeTheNewLanguage)
{
    const auto tables = temporary / "Localization";
    auto write = [&](const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((tables / relative).parent_path());
        std::ofstream(tables / relative, std::ios::binary) << text;
    };
    write("Locales.json", R"({"default": "en", "locales": ["en", "de"], "stringTables": ["Mods"]})");
    write("Mods/en.json", R"({"entries": {"Forest": "Deep Forest", "Forest text": "Tall trees."}})");
    write("Mods/de.json", R"({"entries": {"Forest": "Tiefer Wald", "Forest text": "Hohe Bäume."}})");
    // Made and initialized before Start, because the first pages read their texts from it while
    // they are being built.
    engine::Localization localization({tables, temporary / "data", "en", {}});
    localization.Initialize();
    Start();
    app::SelectedModPage* page = OpenMod(0);
    ASSERT_NE(page, nullptr);
    const auto* name = page->GetGameObject().Find("Name")->GetComponent<engine::TextLabel>();
    EXPECT_EQ(name->Text(), "Deep Forest");
    // The list still lies under the mod's page, so it is fetched by type and not as the current
    // page.
    const auto* modsPage = stack->GetPage<app::ModsPage>(PageType::Mods);
    // This is the label's object inside the first row; the button itself sits on its parent, which
    // is what gets clicked further down.
    const auto* button = modsPage->GetGameObject().Find("List")->Child(0)->Find("Name");
    localization.SetSelectedLocale(engine::Locale("de"));
    Rt().Frame();
    EXPECT_EQ(name->Text(), "Deep Forest");
    EXPECT_EQ(button->GetComponent<engine::TextLabel>()->Text(), "Deep Forest");
    // The mod's page made after the switch reads the new language.
    stack->PageHide();
    Rt().RunFor(0.6);
    // The row still shows the old language, but it holds the record and not the text, so the page
    // it opens looks its strings up anew.
    button->Parent()->GetComponent<engine::Button>()->OnClick.Invoke();
    Rt().RunFor(0.6);
    const auto* fresh = stack->GetCurrentPage<app::SelectedModPage>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetGameObject().Find("Name")->GetComponent<engine::TextLabel>()->Text(), "Tiefer Wald");
    EXPECT_EQ(fresh->GetGameObject().Find("Description")->GetComponent<engine::TextLabel>()->Text(), "Hohe Bäume.");
}

}  // namespace
