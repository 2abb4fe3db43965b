// The favourites and the installed index on the shipped pages: the star of a
// row and of a mod's page, the markers, rows set up again for another record
// (as a list that reuses its rows does), and "My mods" with its update,
// update-all and remove flows, and its rows' layout in every language. Loads are stand-ins that store the file at
// once, as a finished copy would.
#include "app/catalogue/FavouriteToggle.h"
#include "app/catalogue/InstallMarker.h"
#include "app/catalogue/ModsContainer.h"
#include "app/catalogue/ModsPage.h"
#include "app/catalogue/OpenSelectedModPageButton.h"
#include "app/catalogue/SelectedModPage.h"
#include "app/delivery/FolderToSave.h"
#include "app/delivery/LoadModPage.h"
#include "app/library/Favourites.h"
#include "app/library/InstalledMods.h"
#include "app/mymods/MyModsPage.h"
#include "app/mymods/MyModsRow.h"
#include "app/pages/StackPages.h"
#include "app/ui/LayoutAudit.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Resources.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextScale.h"
#include "support/FileHelpers.h"
#include "support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using app::InstallState;
using app::PageType;
using sdk::android::DialogQueue;

// Stores "bytes of KEY" under the key in the save folder and succeeds.
class StoringLoader final : public app::IFileLoader {
public:
    // Keeps a reference to the caller's list, so the list has to outlive the loader. The fixture's
    // `loads` does, because the destructor clears the factory first.
    StoringLoader(std::string key, std::vector<std::string>& loads) : _key(std::move(key)), _loads(loads) {}
    // Fixed at true, and the setter is ignored, so loading the same key again stores the file
    // again, which the update tests need.
    bool IsOverwriteFile() const override { return true; }
    void SetOverwriteFile(bool) override {}
    // Asks for the save folder on each call and joins the key to it, so the file lands where the
    // installed index looks for it.
    std::string PathToFile() const override { return (fs::path(app::FolderToSave::FolderPath()) / _key).string(); }
    engine::Event<float>& OnProgressUpdate() override { return _progress; }
    bool IsLoading() const override { return false; }
    bool IsLoaded() const override { return true; }
    // Contains no co_await, so once it runs it stores the file and succeeds in one go, without
    // progress events. The token is ignored; a load here cannot be cancelled halfway.
    engine::Task<app::LoadStatus> Load(engine::CancellationToken) override
    {
        _loads.push_back(_key);
        enginetest::WriteFile(PathToFile(), "bytes of " + _key);
        co_return app::LoadStatus::Success;
    }

private:
    std::string _key;
    // Shared by the loaders of one test, so it shows the order of loads across mods.
    std::vector<std::string>& _loads;
    engine::Event<float> _progress;
};

class LibraryPagesTest : public apptest::PlatformFixture {
protected:
    // The order matters: the locale is chosen before pages show text, and the factory is in place
    // before a page can start a load. The 1.5 seconds let the stack open its main page, on which
    // the tests build.
    LibraryPagesTest()
    {
        localization.Initialize();
        app::LoadModPage::SetLoaderFactory(
            [this](const std::string& key) { return std::make_unique<StoringLoader>(key, loads); });
        stack = &FullScreen("Pages").AddComponent<app::StackPages>();
        Rt().RunFor(1.5);
    }
    // The factory is static and captures this fixture, so it must not outlast it.
    ~LibraryPagesTest() override { app::LoadModPage::SetLoaderFactory(nullptr); }

    // Hands out the catalogue's own record and not a copy. The pages see what a test does to it,
    // so a test that raises Revision puts the old value back at the end. An unknown id fails the
    // test and gives null.
    std::shared_ptr<app::ModData> Record(const std::string& id) const
    {
        const auto container = engine::Resources::Load<app::ModsContainer>(app::ModsContainer::kResourcePath);
        const auto& records = container->Records();
        if (const auto index = records->Find(id)) {
            return records->Record(*index);
        }
        ADD_FAILURE() << "no record " << id;
        return nullptr;
    }

    // The mod's page of a record, then the load-mod page over it, as "Get
    // it" does.
    void Take(const std::shared_ptr<app::ModData>& record)
    {
        // The record has to be set on this page first, because the load-mod page is shown without
        // one. The 0.6 seconds after each page let its transition finish, and the second wait also
        // covers the load.
        stack->PageShow<app::SelectedModPage>(PageType::SelectedMod)->Setup(record);
        Rt().RunFor(0.6);
        stack->PageShow(PageType::LoadMod);
        Rt().RunFor(0.6);
    }

    // Hides one page at a time from the top. The page type has to be on the stack, since the loop
    // has no other end.
    void BackTo(PageType type)
    {
        while (stack->Types().back() != type) {
            stack->PageHide();
            Rt().RunFor(0.6);
        }
    }

    // Raises the button's event directly, without pointer, hit test or frame. What a real tap
    // would hit is checked separately by the test that queues pointer input.
    static void Click(engine::GameObject& object) { object.GetComponent<engine::Button>()->OnClick.Invoke(); }

    // Reads the shipped tables and asks for English. As a member it exists before the
    // constructor's body initializes it.
    engine::Localization localization{{fs::path(ADDONSHELF_CONTENT_DIR) / "Localization", {}, "en", {}}};
    app::StackPages* stack = nullptr;
    // The keys of the files loaded so far, in order. Tests clear it to look at one step alone.
    std::vector<std::string> loads;
};

TEST_F(LibraryPagesTest, ARowsStarStarsWithoutOpeningAndTheModPageShowsTheSameStar)
{
    auto* mods = stack->PageShow(PageType::Mods);
    Rt().RunFor(0.6);
    app::OpenSelectedModPageButton* row = nullptr;
    // The row is found by its record's id, so the test does not depend on where the catalogue
    // lists it.
    for (auto* each : mods->GetGameObject().GetComponentsInChildren<app::OpenSelectedModPageButton>()) {
        if (each->GetModData()->Id() == "MoreOres") {
            row = each;
        }
    }
    ASSERT_NE(row, nullptr);
    engine::GameObject& star = *row->GetGameObject().Find("Star");
    Rt().Frame();
    Click(star);
    Rt().RunFor(0.6);
    EXPECT_TRUE(app::Favourites::Current().Contains("MoreOres"));
    EXPECT_TRUE(star.GetComponent<app::FavouriteToggle>()->IsOn());
    // The star lies inside the row, which is a button too; the page stack must not have grown from
    // the click.
    EXPECT_EQ(stack->Types(), (std::vector<PageType>{PageType::Main, PageType::Mods}));

    Click(row->GetGameObject());
    Rt().RunFor(0.6);
    auto* page = stack->GetCurrentPage<app::SelectedModPage>();
    ASSERT_NE(page, nullptr);
    auto* pageStar = page->GetGameObject().Find("Star")->GetComponent<app::FavouriteToggle>();
    EXPECT_TRUE(pageStar->IsOn());
    Click(pageStar->GetGameObject());
    // No frame runs between the click and these checks, so both the store and the covered row
    // follow the change event itself.
    EXPECT_FALSE(app::Favourites::Current().Contains("MoreOres"));
    // The row under the page follows at once.
    EXPECT_FALSE(star.GetComponent<app::FavouriteToggle>()->IsOn());
}

TEST_F(LibraryPagesTest, ARowSetUpForAnotherRecordShowsThatRecordsStarAndMarker)
{
    // One record gets a star and a stored file, while SkyIslands gets neither, so the pair of
    // states tells the two apart.
    app::Favourites::Current().Set("FurniturePlus", true);
    Take(Record("FurniturePlus"));
    BackTo(PageType::Main);
    const auto rowTemplate = engine::Resources::Load<engine::GameObject>("Prefabs/UI/Widgets/ModButton");
    ASSERT_NE(rowTemplate, nullptr);
    // A single row straight from its prefab, with no list around it, so that Setup can be called
    // on the same row twice.
    auto* row = engine::Instantiate(*rowTemplate->GetComponent<app::OpenSelectedModPageButton>(), canvas);
    Rt().Frame();
    auto* star = row->GetGameObject().Find("Star")->GetComponent<app::FavouriteToggle>();
    auto* marker = row->GetGameObject().GetComponent<app::InstallMarker>();
    // First whether the star is on, then whether the installed marker shows. It reads both afresh
    // on each call.
    const auto shown = [&] { return std::pair{star->IsOn(), row->GetGameObject().Find("Installed")->ActiveSelf()}; };
    row->Setup(Record("FurniturePlus"));
    EXPECT_EQ(shown(), std::pair(true, true));
    row->Setup(Record("SkyIslands"));
    EXPECT_EQ(shown(), std::pair(false, false));
    EXPECT_EQ(marker->State(), InstallState::NotInstalled);
    // Starring the record the row showed before does not reach it now.
    app::Favourites::Current().Set("FurniturePlus", false);
    app::Favourites::Current().Set("SkyIslands", true);
    // The star is on because of SkyIslands; had the row still followed FurniturePlus, it would be
    // off. The marker stays hidden, since no file was stored for SkyIslands.
    EXPECT_EQ(shown(), std::pair(true, false));
}

TEST_F(LibraryPagesTest, UnstarringWhileOnlyFavouritesShowTakesTheRowOutAndKeepsTheListInPlace)
{
    // Queued pointer input needs an event system to reach a button. An existing one is kept,
    // because a second could compete with it.
    if (engine::EventSystem::Current() == nullptr) {
        engine::GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
    }
    const auto container = engine::Resources::Load<app::ModsContainer>(app::ModsContainer::kResourcePath);
    const auto& records = container->Records();
    // With a star on every record, the favourites filter hides nothing at first, and a row that
    // leaves the list does so because of the tap.
    for (std::size_t i = 0; i < records->Count(); ++i) {
        app::Favourites::Current().Set(records->Columns().ids.At(i), true);
    }
    auto* mods = stack->PageShow<app::ModsPage>(PageType::Mods);
    Rt().RunFor(0.6);
    // A copy: the page takes a change only through SetFilterSettings.
    app::ModsFilterSettings settings = mods->FilterSettings();
    settings.onlyFavourites = true;
    mods->SetFilterSettings(settings);
    const std::size_t all = mods->ShownRecords().size();
    // Enough rows below the scroll position that the list can lose one without having to scroll
    // back at its end.
    ASSERT_GE(all, 8u);
    mods->Rows().ScrollTo(3);
    Rt().Frame();
    // Goes from a place in the shown list to a record index, and from there to the id. It reads
    // the current list on each call, so the same item can give another id after the tap.
    const auto idAt = [&](std::size_t item) {
        return std::string(records->Columns().ids.At(mods->ShownRecords()[item]));
    };
    const auto screenOf = [&](std::size_t item) {
        engine::GameObject* row = mods->Rows().RowFor(item);
        // A list that reuses its rows may have none for an item out of view. The empty rect then
        // makes a comparison fail instead of reading through null.
        return row != nullptr ? static_cast<engine::RectTransform&>(row->GetTransform()).ScreenRect() : engine::Rect{};
    };
    // The names follow the item numbers, which start at zero, so `third` has three records before
    // it. Ids and places are kept now because the tap changes what the items stand for.
    const std::string third = idAt(3);
    const std::string fourth = idAt(4);
    const std::string fifth = idAt(5);
    const engine::Rect thirdPlace = screenOf(3);
    const engine::Rect fourthPlace = screenOf(4);

    // The fourth row's star, tapped through the pointer.
    engine::GameObject* star = mods->Rows().RowFor(4)->Find("Star");
    const engine::Vector2 at = static_cast<engine::RectTransform&>(star->GetTransform()).ScreenRect().Center();
    // Down and up go into separate frames, so the event system sees a press and then a release.
    Rt().GetInput().QueuePointerDown(at);
    Rt().Frame();
    Rt().GetInput().QueuePointerUp(at);
    Rt().Frame();
    EXPECT_FALSE(app::Favourites::Current().Contains(fourth));
    // One record less. Items 0 to 3 keep their numbers, and the former item 5 becomes item 4 and
    // takes over its place on the screen.
    EXPECT_EQ(mods->ShownRecords().size(), all - 1);
    EXPECT_EQ(stack->Types(), (std::vector<PageType>{PageType::Main, PageType::Mods}));
    // The rows above stay where they were; the next record moves up.
    EXPECT_EQ(idAt(3), third);
    EXPECT_EQ(screenOf(3), thirdPlace);
    EXPECT_EQ(idAt(4), fifth);
    EXPECT_EQ(screenOf(4), fourthPlace);
    auto* nowFourth = mods->Rows().RowFor(4)->GetComponent<app::OpenSelectedModPageButton>();
    // The row at the freed place must carry the next record with its star on, and not the state of
    // the row that was tapped.
    EXPECT_EQ(nowFourth->GetModData()->Id(), fifth);
    EXPECT_TRUE(nowFourth->GetGameObject().Find("Star")->GetComponent<app::FavouriteToggle>()->IsOn());

    // Starred again on its mod's page, it comes back under the page.
    stack->PageShow<app::SelectedModPage>(PageType::SelectedMod)->Setup(Record(fourth));
    Rt().RunFor(0.6);
    Click(*stack->GetCurrentPage<app::SelectedModPage>()->GetGameObject().Find("Star"));
    // The list takes the record back while another page covers it, in its old place and not at the
    // end.
    EXPECT_EQ(mods->ShownRecords().size(), all);
    EXPECT_EQ(idAt(4), fourth);
    // Off, the chip leaves the list alone.
    settings.onlyFavourites = false;
    mods->SetFilterSettings(settings);
    const std::size_t everything = mods->ShownRecords().size();
    // With the filter off, a star no longer decides whether a record is shown, so the count stays.
    app::Favourites::Current().Set(third, false);
    EXPECT_EQ(mods->ShownRecords().size(), everything);
}

TEST_F(LibraryPagesTest, ATakenModIsMarkedAndANewerRecordIsUpdatedFromMyMods)
{
    const auto furniture = Record("FurniturePlus");
    const auto ores = Record("MoreOres");
    Take(furniture);
    BackTo(PageType::Main);
    Take(ores);
    auto* page = stack->GetPage<app::SelectedModPage>(PageType::SelectedMod);
    EXPECT_EQ(page->GetGameObject().GetComponent<app::InstallMarker>()->State(), InstallState::Installed);
    EXPECT_TRUE(page->GetGameObject().Find("Installed")->ActiveSelf());
    BackTo(PageType::Main);
    // Both mods were loaded once, in the order taken.
    EXPECT_EQ(loads, (std::vector<std::string>{furniture->ModPath(), ores->ModPath()}));
    // The index looks for the files where delivery stores them.
    const app::InstalledMod* taken = app::InstalledMods::Current().Find("FurniturePlus");
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(app::InstalledMods::Current().StoredFile(*taken),
              fs::path(app::FolderToSave::FolderPath()) / furniture->ModPath());

    const auto revision = ores->Revision;
    // The index holds the revision that was taken, so a record one higher counts as newer. Only
    // MoreOres is raised; FurniturePlus stays current for comparison.
    ores->Revision = revision + 1;
    auto* myMods = stack->PageShow<app::MyModsPage>(PageType::MyMods);
    Rt().RunFor(0.6);
    ASSERT_EQ(myMods->RowCount(), 2u);
    auto rows = myMods->GetGameObject().GetComponentsInChildren<app::MyModsRow>();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->Installed().id, "FurniturePlus");
    EXPECT_FALSE(rows[0]->GetGameObject().Find("Buttons/Update")->ActiveSelf());
    EXPECT_TRUE(rows[1]->GetGameObject().Find("Buttons/Update")->ActiveSelf());
    EXPECT_TRUE(rows[1]->GetGameObject().Find("UpdateAvailable")->ActiveSelf());
    // The list holds the catalogue's own record objects, so comparing the pointers is enough.
    EXPECT_EQ(myMods->Updatable(), (std::vector<std::shared_ptr<app::ModData>>{ores}));

    // Forgets the first two loads, so that the next check sees what "Update all" loads: the
    // outdated mod and not the current one.
    loads.clear();
    Click(*myMods->GetGameObject().Find("Footer/UpdateAll"));
    Rt().RunFor(0.2);
    EXPECT_EQ(loads, (std::vector<std::string>{ores->ModPath()}));
    EXPECT_FALSE(myMods->IsUpdating());
    EXPECT_TRUE(myMods->Updatable().empty());
    // The entry has taken over the raised revision, which is why nothing is left to update and a
    // further UpdateAll returns false.
    EXPECT_EQ(app::InstalledMods::Current().Find("MoreOres")->revision, revision + 1);
    EXPECT_FALSE(myMods->UpdateAll());
    ores->Revision = revision;

    // One row's update goes through the mod's page and the load-mod page.
    ores->Revision = revision + 2;
    // The revision is assigned directly on the record, so the page is told to compare again.
    myMods->Rebuild();
    Rt().Frame();
    // Rows are collected anew, since those found before the rebuild may no longer exist.
    rows = myMods->GetGameObject().GetComponentsInChildren<app::MyModsRow>();
    ASSERT_EQ(rows.size(), 2u);
    Click(*rows[1]->GetGameObject().Find("Buttons/Update"));
    Rt().RunFor(0.6);
    EXPECT_EQ(stack->Types(),
              (std::vector<PageType>{PageType::Main, PageType::MyMods, PageType::SelectedMod, PageType::LoadMod}));
    // The load ran while the load-mod page was on top, and the index has followed without a return
    // to "My mods".
    EXPECT_EQ(app::InstalledMods::Current().Find("MoreOres")->revision, revision + 2);
    ores->Revision = revision;
}

TEST_F(LibraryPagesTest, RemoveAsksFirstAndOnlyAConfirmationDeletesTheFileAndTheRow)
{
    Take(Record("FurniturePlus"));
    BackTo(PageType::Main);
    const fs::path stored = fs::path(app::FolderToSave::FolderPath()) / Record("FurniturePlus")->ModPath();
    ASSERT_TRUE(fs::exists(stored));
    auto* myMods = stack->PageShow<app::MyModsPage>(PageType::MyMods);
    Rt().RunFor(0.6);
    EXPECT_FALSE(myMods->GetGameObject().Find("Empty")->ActiveSelf());
    auto* row = myMods->GetGameObject().GetComponentsInChildren<app::MyModsRow>().at(0);

    Click(*row->GetGameObject().Find("Buttons/Remove"));
    // The dialog does not open within the click, so frames run until one is waiting.
    ASSERT_TRUE(RunUntilDialogs(1));
    EXPECT_EQ(DialogQueue::Current()->message, "Remove this mod's file from your device?");
    EXPECT_TRUE(DialogQueue::Press(app::MyModsRow::kCancelButton));
    Rt().RunFor(0.3);
    // After a refusal both the file and the row are still there, which lets the same row ask a
    // second time.
    EXPECT_TRUE(fs::exists(stored));
    EXPECT_EQ(myMods->RowCount(), 1u);

    Click(*row->GetGameObject().Find("Buttons/Remove"));
    ASSERT_TRUE(RunUntilDialogs(1));
    EXPECT_TRUE(DialogQueue::Press(app::MyModsRow::kConfirmButton));
    Rt().RunFor(0.3);
    EXPECT_FALSE(fs::exists(stored));
    EXPECT_EQ(myMods->RowCount(), 0u);
    EXPECT_TRUE(myMods->GetGameObject().Find("Empty")->ActiveSelf());
    // A separate index on the same file shows that the removal was written, not only made in
    // memory.
    EXPECT_EQ(app::InstalledMods(dataFolder / "Installed.json", app::FolderToSave::FolderPath()).Entries().size(), 0u);
}

engine::Rect ScreenRectOf(const engine::GameObject& object)
{
    // The cast is unchecked, so the object has to be a UI object with a RectTransform.
    return static_cast<const engine::RectTransform&>(object.GetTransform()).ScreenRect();
}

// The screen rects of the children of `row` that show, left to right.
std::vector<engine::Rect> ShownChildren(const engine::GameObject& row)
{
    std::vector<engine::Rect> rects;
    for (const auto& child : row.Children()) {
        // Looks at the child's own switch and not at its parents, so a hidden button is left out
        // and its place can be measured as a gap.
        if (child->ActiveSelf()) {
            rects.push_back(ScreenRectOf(*child));
        }
    }
    // Sorted by position because the order of the children need not be their order on the screen;
    // the callers rely on front() being the leftmost.
    std::sort(rects.begin(), rects.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    return rects;
}

// "My mods" in every language, at the normal and the largest text size: the
// buttons a row shows (open, update while the catalogue is newer, remove)
// fill the row's strip, equally wide with even gaps, so that a hidden one
// leaves no hole; "Update all" sits in the middle of the footer, and with
// its progress beside it the two sit there together; and the layout audit
// finds no text cut and nothing overlapping.
TEST_F(LibraryPagesTest, MyModsLeavesNoGapWhereAButtonHidesInEveryLanguageAndTextSize)
{
    const auto furniture = Record("FurniturePlus");
    const auto knights = Record("KnightsPack");
    Take(furniture);
    BackTo(PageType::Main);
    Take(knights);
    BackTo(PageType::Main);
    // Kept for the end: each round raises the shared record's revision by one.
    const auto revision = knights->Revision;
    for (const float factor : {1.0f, 2.0f}) {
        engine::TextScale::SetFactor(factor);
        // Labels that already exist are fitted to the new factor here; pages kept from the
        // previous round would otherwise show the old size.
        engine::TextScale::RefitLabels(Rt().GetScene());
        for (const engine::Locale& locale : localization.AvailableLocales()) {
            SCOPED_TRACE(locale.Code() + " at " + std::to_string(static_cast<int>(factor * 100)) + " %");
            localization.SetSelectedLocale(locale);
            // Newer than what the last round's "Update all" stored.
            knights->Revision += 1;
            auto* myMods = stack->PageShow<app::MyModsPage>(PageType::MyMods);
            Rt().RunFor(0.6);
            const auto rows = myMods->GetGameObject().GetComponentsInChildren<app::MyModsRow>();
            ASSERT_EQ(rows.size(), 2u);
            std::vector<std::size_t> counts;
            for (const app::MyModsRow* row : rows) {
                const engine::GameObject& strip = *row->GetGameObject().Find("Buttons");
                const engine::Rect box = ScreenRectOf(strip);
                const auto buttons = ShownChildren(strip);
                counts.push_back(buttons.size());
                // Fatal, because front() and back() below need at least one button.
                ASSERT_FALSE(buttons.empty());
                EXPECT_NEAR(buttons.front().XMin(), box.XMin(), 0.5f);
                EXPECT_NEAR(buttons.back().XMax(), box.XMax(), 0.5f);
                for (std::size_t i = 1; i < buttons.size(); ++i) {
                    // Gaps are compared with the first gap and widths with the first button, to
                    // within half a pixel. The loop starts at 1, so buttons[1] exists whenever its
                    // body runs.
                    EXPECT_NEAR(buttons[i].XMin() - buttons[i - 1].XMax(), buttons[1].XMin() - buttons[0].XMax(), 0.5f);
                    EXPECT_NEAR(buttons[i].width, buttons[0].width, 0.5f);
                    // Even gaps alone would not rule out wide ones. Where a hidden button kept its
                    // place, the gap would be at least a button wide, far over this quarter.
                    EXPECT_LT(buttons[i].XMin() - buttons[i - 1].XMax(), buttons[0].width / 4);
                }
            }
            // The current mod shows open and remove, the outdated one also update.
            EXPECT_EQ(counts, (std::vector<std::size_t>{2, 3})) << "Furniture Plus is current, Knight Skins is not";
            const engine::GameObject& footer = *myMods->GetGameObject().Find("Footer");
            const float middle = ScreenRectOf(footer).Center().x;
            auto footerMiddle = [&] {
                const auto shown = ShownChildren(footer);
                // Takes the middle between the outer edges of what shows: items from 100 to 200
                // and from 220 to 300 give 200. An empty footer gives -1, which fails the
                // comparison without calling front() on an empty list.
                return shown.empty() ? -1.0f : (shown.front().XMin() + shown.back().XMax()) / 2;
            };
            EXPECT_NEAR(footerMiddle(), middle, 0.5f) << "Update all alone";
            // Compared with an empty list, so that a failure prints what the audit found.
            EXPECT_EQ(app::LayoutAudit::Check(myMods->GetGameObject()), std::vector<std::string>());
            Click(*footer.Find("UpdateAll"));
            Rt().RunFor(0.2);
            // After the update the footer shows two items, the button and its progress, which must
            // be centred as a pair.
            ASSERT_EQ(ShownChildren(footer).size(), 2u);
            EXPECT_NEAR(footerMiddle(), middle, 0.5f) << "Update all and its progress";
            EXPECT_EQ(app::LayoutAudit::Check(myMods->GetGameObject()), std::vector<std::string>());
            // Leaves the page, so that the next round opens it anew in the next language.
            BackTo(PageType::Main);
        }
    }
    // The factor is static and the record is shared, so both go back to their old values for the
    // tests that follow.
    engine::TextScale::SetFactor(1.0f);
    knights->Revision = revision;
}

}  // namespace
