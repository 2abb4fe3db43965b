#include "app/catalogue/ModData.h"
#include "app/catalogue/SelectedModPage.h"
#include "app/delivery/FolderToSave.h"
#include "app/delivery/LoadModPage.h"
#include "app/delivery/NativeMessageBoxWrapper.h"
#include "app/library/InstalledMods.h"
#include "app/pages/AdRequests.h"
#include "app/pages/StackPages.h"
#include "app/rating/EventExecutorOnApplicationFocus.h"
#include "engine/async/Awaitables.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Sha256.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "support/LocalHttpServer.h"
#include "support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using app::LoadModPage;
using app::LoadStatus;
using app::PageType;
using sdk::android::DialogQueue;
using sdk::review::ReviewService;

constexpr const char* kKey = "Mods/Castle.shelfmod";

// A loader whose load ends when the test says so, with the status it says.
struct ScriptedLoad {
    std::optional<LoadStatus> status;
    std::vector<float> progress;
    int loads = 0;
    bool wasCancelled = false;
};

class ScriptedLoader final : public app::IFileLoader {
public:
    explicit ScriptedLoader(std::shared_ptr<ScriptedLoad> script) : _script(std::move(script)) {}
    bool IsOverwriteFile() const override { return true; }
    void SetOverwriteFile(bool) override {}
    std::string PathToFile() const override { return "/scripted/" + std::string(kKey); }
    engine::Event<float>& OnProgressUpdate() override { return _progress; }
    bool IsLoading() const override { return _isLoading; }
    bool IsLoaded() const override { return false; }
    engine::Task<LoadStatus> Load(engine::CancellationToken token) override
    {
        // Only the script, never this loader, is touched after a wait.
        const auto script = _script;
        ++script->loads;
        _isLoading = true;
        auto* progress = &_progress;
        std::size_t sent = 0;
        while (!script->status) {
            if (token.IsCancellationRequested()) {
                script->wasCancelled = true;
                co_return LoadStatus::Cancel;
            }
            for (; sent < script->progress.size(); ++sent) {
                progress->Invoke(script->progress[sent]);
            }
            co_await engine::NextFrame();
        }
        _isLoading = false;
        const LoadStatus status = *script->status;
        script->status.reset();
        script->progress.clear();
        co_return status;
    }

private:
    std::shared_ptr<ScriptedLoad> _script;
    engine::Event<float> _progress;
    bool _isLoading = false;
};

std::string LoadModPageTemplate(const std::string& type, const std::string& component)
{
    return R"({"name": ")" + type + R"(", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "CanvasGroup"}, )" +
           component + "]}";
}

// Counts the pages' requests for rewarded ads, standing in for the ads
// controller.
struct CountingAdRequests final : app::IPageAdRequests {
    void InterstitialAfterPageHide() override {}
    void RewardedBeforeMod() override { ++rewarded; }
    int rewarded = 0;
};
CountingAdRequests g_adRequests;

// The shipped load-mod page and dialogs over small stand-ins of the other
// pages, the mod in the package's streaming assets, and the delivery texts
// in English and German.
class LoadModPageTest : public apptest::PlatformFixture {
protected:
    LoadModPageTest()
    {
        std::filesystem::copy(std::filesystem::path(ADDONSHELF_CONTENT_DIR) / "Resources", folder,
                              std::filesystem::copy_options::recursive);
        resources->SetRoot(folder);
        std::filesystem::remove_all(folder / "Prefabs/UI/Pages");
        Write("Prefabs/UI/Pages/StartLoad.json", R"({"name": "StartLoad", "components": [
            {"type": "RectTransform"}, {"type": "CanvasGroup"}, {"type": "StartLoadPage", "PageType": "StartLoad"}]})");
        Write("Prefabs/UI/Pages/Main.json", LoadModPageTemplate("Main", R"({"type": "BasePage", "PageType": "Main"})"));
        Write("Prefabs/UI/Pages/SelectedMod.json",
              LoadModPageTemplate("SelectedMod", R"({"type": "SelectedModPage", "PageType": "SelectedMod"})"));
        std::filesystem::copy_file(
            std::filesystem::path(ADDONSHELF_CONTENT_DIR) / "Resources/Prefabs/UI/Pages/LoadMod.json",
            folder / "Prefabs/UI/Pages/LoadMod.json");
        WriteTables();
        engine::Paths::SetStreamingAssetsPath(streaming);
        StoreInPackage(kKey, "castle bytes");
        engine::GameObject::Create("FocusRelay").AddComponent<app::EventExecutorOnApplicationFocus>();
        app::AdRequests::SetAnswerer([]() -> app::IPageAdRequests* { return &g_adRequests; });
        stack = &FullScreen("Pages").AddComponent<app::StackPages>();
        Rt().RunFor(1.5);
    }
    ~LoadModPageTest() override
    {
        if (HasFailure()) {
            for (const auto& line : log->Lines()) {
                std::cerr << "log: " << line.message << "\n";
            }
        }
        LoadModPage::SetLoaderFactory(nullptr);
        engine::Paths::SetStreamingAssetsPath({});
        app::AdRequests::SetAnswerer(nullptr);
    }

    void WriteTables()
    {
        const auto write = [this](const std::string& relative, const std::string& text) {
            std::filesystem::create_directories((tables / relative).parent_path());
            std::ofstream(tables / relative) << text;
        };
        write("Locales.json", R"({"default": "en", "locales": ["en", "de"], "stringTables": ["Delivery"]})");
        std::string en = R"({"entries": {)";
        std::string de = R"({"entries": {)";
        for (const char* entry : {"MineNotInstalled", "NoAccess", "DiskIsFull", "ConnectionError", "FileMissing",
                                  "InternalError", "UnknownError", "NotSuported", "FileDamaged", "SettingsDamaged"}) {
            en += std::string(en.size() > 13 ? ", " : "") + "\"" + entry + "\": \"en " + entry + "\"";
            de += std::string(de.size() > 13 ? ", " : "") + "\"" + entry + "\": \"de " + entry + "\"";
        }
        write("Delivery/en.json", en + "}}");
        write("Delivery/de.json", de + "}}");
        localization = std::make_unique<engine::Localization>(
            engine::LocalizationSettings{tables, temporary / "choice", "en", {}});
        localization->Initialize();
    }

    void StoreInPackage(const std::string& key, const std::string& bytes) const
    {
        std::filesystem::create_directories((streaming / key).parent_path());
        std::ofstream(streaming / key, std::ios::binary) << bytes;
    }

    std::shared_ptr<ScriptedLoad> ScriptLoads()
    {
        auto script = std::make_shared<ScriptedLoad>();
        LoadModPage::SetLoaderFactory(
            [script](const std::string&) { return std::make_unique<ScriptedLoader>(script); });
        return script;
    }

    // Pushes the mod's page for a record, then the load-mod page; the load
    // has started when this returns.
    LoadModPage* OpenLoadPage(const std::string& key = kKey, bool isRewarded = false)
    {
        auto record = std::make_shared<app::ModData>();
        record->SetModPath(key);
        record->SetIsShowRewardAdAfterOpenMod(isRewarded);
        return OpenLoadPage(record);
    }
    LoadModPage* OpenLoadPage(const std::shared_ptr<app::ModData>& record)
    {
        auto* selected = stack->PageShow<app::SelectedModPage>(PageType::SelectedMod);
        EXPECT_NE(selected, nullptr);
        selected->SetModData(record);
        Rt().RunFor(0.6);
        return stack->PageShow<LoadModPage>(PageType::LoadMod);
    }

    // Frames with a millisecond of real time each, so that the transfer
    // worker moves on; bounded, so that a hung load fails the test.
    bool RunUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 20000 && !done(); ++i) {
            Rt().Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    bool RunUntilLoaded(const LoadModPage& page)
    {
        return RunUntil([&page] { return !page.IsLoading(); });
    }

    static const engine::GameObject& Part(const LoadModPage& page, const char* path)
    {
        const engine::GameObject* part = page.GetGameObject().Find(path);
        EXPECT_NE(part, nullptr) << path;
        return *part;
    }
    static std::string ReadOut(const LoadModPage& page)
    {
        return Part(page, "ProgressPanel/ProgressText").GetComponent<engine::TextLabel>()->Text();
    }
    static bool IsOpenOn(const LoadModPage& page)
    {
        return Part(page, "OpenInGame").GetComponent<engine::Button>()->IsInteractableSelf();
    }
    static void Click(const LoadModPage& page, const char* path)
    {
        Part(page, path).GetComponent<engine::Button>()->OnClick.Invoke();
    }
    void Focus(bool hasFocus)
    {
        Rt().QueueFocusChange(hasFocus);
        Rt().Frame();
    }
    int LinesSaying(const std::string& text) const
    {
        int count = 0;
        for (const auto& line : log->Lines()) {
            count += line.message == text ? 1 : 0;
        }
        return count;
    }
    // The copies in flight in the save folder.
    std::vector<std::filesystem::path> TemporaryFiles() const
    {
        std::vector<std::filesystem::path> found;
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dataFolder / "FillData", ec)) {
            if (entry.path().extension() == ".temp") {
                found.push_back(entry.path());
            }
        }
        return found;
    }
    std::string Stored(const std::string& key) const { return (dataFolder / "FillData" / key).string(); }

    std::filesystem::path streaming = temporary / "StreamingAssets";
    std::filesystem::path tables = temporary / "Localization";
    std::unique_ptr<engine::Localization> localization;
    app::StackPages* stack = nullptr;
};

TEST_F(LoadModPageTest, AModIsCopiedOpenedInTheHostGameAndRatedOnReturn)
{
    LoadModPage* page = OpenLoadPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunUntilLoaded(*page));
    EXPECT_EQ(page->PathToAddon(), Stored(kKey));
    EXPECT_TRUE(IsOpenOn(*page));
    EXPECT_TRUE(Part(*page, "ProgressPanel").ActiveSelf());
    EXPECT_TRUE(Part(*page, "ProgressPanel/CompleteText").ActiveSelf());
    EXPECT_FALSE(Part(*page, "ErrorPanel").ActiveSelf());
    EXPECT_EQ(ReadOut(*page), "100 %");
    EXPECT_EQ(DialogQueue::Count(), 0u);

    Click(*page, "OpenInGame");
    Rt().Frame();
    ASSERT_EQ(desktop->Launches().size(), 1u);
    EXPECT_EQ(desktop->Launches()[0].back(), Stored(kKey));

    // Leaving the app starts nothing; coming back starts one rating flow,
    // and later focus changes start no more.
    Focus(false);
    EXPECT_EQ(ReviewService::RequestCount(), 0);
    Focus(true);
    EXPECT_EQ(LinesSaying("RateInApp"), 1);
    EXPECT_EQ(ReviewService::RequestCount(), 1);
    ASSERT_TRUE(RunUntilDialogs(1));
    EXPECT_EQ(DialogQueue::Current()->kind, "review");
    Focus(false);
    Focus(true);
    EXPECT_EQ(LinesSaying("RateInApp"), 1);
    EXPECT_EQ(ReviewService::RequestCount(), 1);
}

TEST_F(LoadModPageTest, TwoOpensBeforeLeavingGiveTwoRatingFlowsOnReturn)
{
    LoadModPage* page = OpenLoadPage();
    ASSERT_TRUE(RunUntilLoaded(*page));
    Click(*page, "OpenInGame");
    Click(*page, "OpenInGame");
    Rt().Frame();
    EXPECT_EQ(desktop->Launches().size(), 2u);
    Focus(false);
    Focus(true);
    EXPECT_EQ(LinesSaying("RateInApp"), 2);
    EXPECT_EQ(ReviewService::RequestCount(), 2);
}

TEST_F(LoadModPageTest, TheReadOutTruncatesSkipsRepeatsAndRestartsAtZeroForEveryLoad)
{
    auto script = ScriptLoads();
    LoadModPage* page = OpenLoadPage();
    std::vector<std::string> shown{ReadOut(*page)};
    auto watch = [&] {
        Rt().Frame();
        if (ReadOut(*page) != shown.back()) {
            shown.push_back(ReadOut(*page));
        }
    };
    for (const float value : {0.0f, 0.004f, 0.5f, 0.999f}) {
        script->progress.push_back(value);
        watch();
        watch();
    }
    EXPECT_EQ(page->LastProgress(), 99);
    script->status = LoadStatus::ConnectionError;
    ASSERT_TRUE(RunUntilLoaded(*page));
    watch();
    EXPECT_EQ(shown, (std::vector<std::string>{"0 %", "50 %", "99 %", "100 %"}));

    // The retry's load starts from 0 % again.
    Click(*page, "ErrorPanel/Retry");
    EXPECT_EQ(ReadOut(*page), "0 %");
    EXPECT_EQ(script->loads, 2);
}

TEST_F(LoadModPageTest, TheBarAndTheReadOutShowTheSamePercentAtEveryFrame)
{
    auto script = ScriptLoads();
    LoadModPage* page = OpenLoadPage();
    const engine::Image* bar = Part(*page, "ProgressPanel/Bar/Fill").GetComponent<engine::Image>();
    ASSERT_NE(bar, nullptr);
    int frames = 0;
    auto check = [&] {
        const std::string readOut = ReadOut(*page);
        const int percent = std::stoi(readOut);
        EXPECT_EQ(readOut, std::to_string(percent) + " %");
        EXPECT_FLOAT_EQ(bar->FillAmount(), static_cast<float>(percent) / 100.0f) << readOut << " at frame " << frames;
        ++frames;
        return percent;
    };
    check();
    // Uneven steps, one a frame, as a copy reports them.
    for (float value = 0.0f; value < 1.0f; value += 0.037f) {
        script->progress.push_back(value);
        Rt().Frame();
        check();
    }
    script->status = LoadStatus::Success;
    ASSERT_TRUE(Rt().RunUntil([&] { return check() == 100 && !page->IsLoading(); }, 600));
    EXPECT_TRUE(Part(*page, "ProgressPanel/CompleteText").ActiveSelf());
    // Nothing moves either of them after the end.
    for (int i = 0; i < 240; ++i) {
        Rt().Frame();
        EXPECT_EQ(check(), 100);
    }
}

struct LoadFailureCase {
    const char* name;
    LoadStatus status;
    const char* box;  // empty: no box
};

class LoadModPageFailureTest : public LoadModPageTest, public testing::WithParamInterface<LoadFailureCase> {};

TEST_P(LoadModPageFailureTest, AFailedLoadShowsTheErrorPanelAndItsBox)
{
    auto script = ScriptLoads();
    LoadModPage* page = OpenLoadPage();
    script->progress.push_back(0.3f);
    Rt().RunFrames(2);
    script->status = GetParam().status;
    ASSERT_TRUE(RunUntilLoaded(*page));
    Rt().RunFrames(3);
    EXPECT_TRUE(Part(*page, "ErrorPanel").ActiveSelf());
    EXPECT_FALSE(Part(*page, "ProgressPanel").ActiveSelf());
    EXPECT_FALSE(IsOpenOn(*page));
    EXPECT_EQ(ReadOut(*page), "100 %");
    EXPECT_EQ(page->PathToAddon(), std::nullopt);
    const std::string box = GetParam().box;
    if (box.empty()) {
        EXPECT_EQ(DialogQueue::Count(), 0u);
    } else {
        ASSERT_EQ(DialogQueue::Count(), 1u);
        EXPECT_EQ(DialogQueue::Current()->message, box);
        EXPECT_EQ(LinesSaying(box), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, LoadModPageFailureTest,
    testing::Values(LoadFailureCase{"ConnectionError", LoadStatus::ConnectionError, "en ConnectionError"},
                    LoadFailureCase{"DiskIsFull", LoadStatus::DiskIsFull, "en DiskIsFull"},
                    LoadFailureCase{"NoAccess", LoadStatus::NoAccess, "en NoAccess"},
                    LoadFailureCase{"InternalError", LoadStatus::InternalError, "en InternalError"},
                    LoadFailureCase{"UnknownError", LoadStatus::UnknownError, "en UnknownError"},
                    LoadFailureCase{"Cancel", LoadStatus::Cancel, ""}),
    [](const testing::TestParamInfo<LoadFailureCase>& test) { return std::string(test.param.name); });

TEST_F(LoadModPageTest, AStatusWithoutABoxIsRejectedByNameAndABrokenBridgeOnlyReachesTheLog)
{
    auto script = ScriptLoads();
    LoadModPage* page = OpenLoadPage();
    script->status = LoadStatus::InProgress;
    ASSERT_TRUE(RunUntilLoaded(*page));
    Rt().RunFrames(3);
    EXPECT_EQ(DialogQueue::Count(), 0u);
    auto exceptions = log->Messages(engine::LogLevel::Exception);
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("result"), std::string::npos) << exceptions[0];

    // Without the message box's Java class the box fails; the page keeps its
    // error panel and its retry.
    engine::JavaBridge::UnregisterClass(app::NativeMessageBoxWrapper::kClassName);
    Click(*page, "ErrorPanel/Retry");
    script->status = LoadStatus::NoAccess;
    ASSERT_TRUE(RunUntilLoaded(*page));
    Rt().RunFrames(3);
    EXPECT_EQ(DialogQueue::Count(), 0u);
    exceptions = log->Messages(engine::LogLevel::Exception);
    ASSERT_EQ(exceptions.size(), 2u);
    EXPECT_NE(exceptions[1].find(app::NativeMessageBoxWrapper::kClassName), std::string::npos) << exceptions[1];
    EXPECT_TRUE(Part(*page, "ErrorPanel").ActiveSelf());
    EXPECT_TRUE(Part(*page, "ErrorPanel/Retry").GetComponent<engine::Button>()->IsInteractable());
}

TEST_F(LoadModPageTest, ADownloadThatArrivesDamagedShowsItsBoxAndARetryGetsTheRightFile)
{
    enginetest::LocalHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    engine::Settings::OverrideBool("allowPlainHttp", true);
    const std::string file = "the castle from the web";
    server.Add("/files/castle.shelfmod", {200, "the castle from the web, changed"});
    auto record = std::make_shared<app::ModData>();
    record->SetId("Castle");
    record->SetModPath("web/castle.shelfmod");
    record->FileUrl = server.Url("/files/castle.shelfmod");
    record->FileSize = static_cast<std::int64_t>(file.size());
    record->FileSha256 = engine::Sha256::OfBytes(file);
    LoadModPage* page = OpenLoadPage(record);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunUntilLoaded(*page));
    EXPECT_FALSE(page->PathToAddon().has_value());
    EXPECT_TRUE(Part(*page, "ErrorPanel").ActiveSelf());
    EXPECT_FALSE(IsOpenOn(*page));
    ASSERT_TRUE(RunUntilDialogs(1));
    EXPECT_EQ(DialogQueue::Current()->message, "en FileDamaged");
    EXPECT_FALSE(std::filesystem::exists(Stored("web/castle.shelfmod")));
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_EQ(app::InstalledMods::Current().Find("Castle"), nullptr);

    server.Add("/files/castle.shelfmod", {200, file});
    Click(*page, "ErrorPanel/Retry");
    ASSERT_TRUE(RunUntilLoaded(*page));
    EXPECT_EQ(page->PathToAddon(), Stored("web/castle.shelfmod"));
    EXPECT_TRUE(IsOpenOn(*page));
    std::ifstream stored(Stored("web/castle.shelfmod"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), file);
    // The installed index keeps the checked file's hash and size.
    const app::InstalledMod* installed = app::InstalledMods::Current().Find("Castle");
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->sha256, record->FileSha256);
    EXPECT_EQ(installed->size, static_cast<std::int64_t>(file.size()));
}

TEST_F(LoadModPageTest, TheBoxSpeaksTheSelectedLanguage)
{
    localization->SetSelectedLocale(engine::Locale("de"));
    std::filesystem::remove(streaming / kKey);
    LoadModPage* page = OpenLoadPage();
    ASSERT_TRUE(RunUntilLoaded(*page));
    ASSERT_TRUE(RunUntilDialogs(1));
    EXPECT_EQ(DialogQueue::Current()->message.rfind("de ", 0), 0u) << DialogQueue::Current()->message;
}

TEST_F(LoadModPageTest, ARetryAfterAFailureStoresTheFileWhereTheSaveFolderKeepsIt)
{
    std::filesystem::remove(streaming / kKey);
    LoadModPage* page = OpenLoadPage();
    ASSERT_TRUE(RunUntilLoaded(*page));
    EXPECT_TRUE(Part(*page, "ErrorPanel").ActiveSelf());
    ASSERT_TRUE(RunUntilDialogs(1));
    DialogQueue::Dismiss();

    StoreInPackage(kKey, "castle bytes, found again");
    Click(*page, "ErrorPanel/Retry");
    // A copy this small may end within the click already, on a worker that
    // is quicker than the click's own steps: either way the retry started
    // a load, and the error panel went at once.
    EXPECT_TRUE(page->IsLoading() || page->PathToAddon() == Stored(kKey));
    EXPECT_FALSE(Part(*page, "ErrorPanel").ActiveSelf());
    ASSERT_TRUE(RunUntilLoaded(*page));
    EXPECT_EQ(page->PathToAddon(), Stored(kKey));
    EXPECT_EQ(page->PathToAddon(), (std::filesystem::path(app::FolderToSave::FolderPath()) / kKey).string());
    EXPECT_TRUE(IsOpenOn(*page));
    std::ifstream stored(Stored(kKey));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), "castle bytes, found again");
}

struct OpenCase {
    const char* name;
    const char* box;
};

class LoadModPageOpenTest : public LoadModPageTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(LoadModPageOpenTest, AFailedOpenShowsItsBoxAndStartsNoRating)
{
    LoadModPage* page = OpenLoadPage();
    ASSERT_TRUE(RunUntilLoaded(*page));
    const std::string name = GetParam().name;
    if (name == "FileMissing") {
        std::filesystem::remove(Stored(kKey));
    } else if (name == "MineNotInstalled") {
        desktop->SetProgramMissing("xdg-open", true);
    } else if (name == "SettingsDamaged") {
        // The settings that name the game cannot be read: the default
        // program is looked for, and is not there.
        std::ofstream(dataFolder / "settings.json") << R"({"hostGameCommand": ["/opt/game/bin/game")";
        engine::Settings::Reset();
        desktop->SetProgramMissing("xdg-open", true);
    } else if (name == "NotSuported") {
        // A device with nothing at all that opens files in other apps.
        engine::Settings::OverrideStringList("hostGameCommand", {});
    }
    Click(*page, "OpenInGame");
    ASSERT_TRUE(RunUntilDialogs(1));
    EXPECT_EQ(DialogQueue::Current()->message, GetParam().box);
    Focus(false);
    Focus(true);
    EXPECT_EQ(ReviewService::RequestCount(), 0);
    EXPECT_EQ(LinesSaying("RateInApp"), 0);
}

INSTANTIATE_TEST_SUITE_P(Results, LoadModPageOpenTest,
                         testing::Values(OpenCase{"FileMissing", "en FileMissing"},
                                         OpenCase{"MineNotInstalled", "en MineNotInstalled"},
                                         OpenCase{"SettingsDamaged", "en SettingsDamaged"},
                                         OpenCase{"NotSuported", "en NotSuported"}),
                         [](const testing::TestParamInfo<OpenCase>& test) { return std::string(test.param.name); });

TEST_F(LoadModPageTest, ARewardedModAsksForTheAdAndStartsTheLoadInTheSameStep)
{
    auto script = ScriptLoads();
    const int before = g_adRequests.rewarded;
    LoadModPage* page = OpenLoadPage(kKey, true);
    EXPECT_EQ(g_adRequests.rewarded, before + 1);
    EXPECT_EQ(script->loads, 1);
    EXPECT_TRUE(page->IsLoading());

    script->status = LoadStatus::Success;
    ASSERT_TRUE(RunUntilLoaded(*page));
    // Back to the main page; a mod without the flag asks for no ad.
    stack->PageHide();
    Rt().RunFor(0.6);
    stack->PageHide();
    Rt().RunFor(0.6);
    ASSERT_EQ(stack->GetCurrentPage()->GetPageType(), PageType::Main);
    OpenLoadPage(kKey, false);
    EXPECT_EQ(script->loads, 2);
    EXPECT_EQ(g_adRequests.rewarded, before + 1);
}

TEST_F(LoadModPageTest, ClosingThePageDuringALoadCancelsItAndLeavesNoPartialFile)
{
    enginetest::LocalHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    server.Add("/Mods/Castle.shelfmod",
               {200, std::string(256 * 1024, 'x'), enginetest::LocalHttpServer::Behaviour::StallInBody});
    engine::Paths::SetStreamingAssetsPath(server.Url("/"));
    LoadModPage* page = OpenLoadPage();
    ASSERT_NE(page, nullptr);
    const engine::Ref<LoadModPage> handle(page);
    ASSERT_TRUE(RunUntil([&] { return !TemporaryFiles().empty(); }));
    EXPECT_TRUE(page->IsLoading());

    stack->PageHide();
    ASSERT_TRUE(RunUntil([&] { return handle.Get() == nullptr; }));
    int frames = 0;
    RunUntil([&frames] { return ++frames > 300; });
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_FALSE(std::filesystem::exists(Stored(kKey)));
    // No end handling ran: no box, and nothing was logged as failed.
    EXPECT_EQ(DialogQueue::Count(), 0u);
    EXPECT_TRUE(log->Messages(engine::LogLevel::Exception).empty());
    EXPECT_EQ(Rt().GetScheduler().PendingCount(), 0u);
}

TEST_F(LoadModPageTest, AScriptedLoadSeesTheCancellationWhenThePageCloses)
{
    auto script = ScriptLoads();
    LoadModPage* page = OpenLoadPage();
    const engine::Ref<LoadModPage> handle(page);
    Rt().RunFrames(2);
    stack->PageHide();
    ASSERT_TRUE(Rt().RunUntil([&] { return handle.Get() == nullptr; }, 600));
    Rt().RunFrames(3);
    EXPECT_TRUE(script->wasCancelled);
    EXPECT_EQ(DialogQueue::Count(), 0u);
}

}  // namespace
