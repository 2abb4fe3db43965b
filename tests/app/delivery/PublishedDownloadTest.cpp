// The program as a user runs it, on a catalogue published with the test key
// and served by nginx on 127.0.0.1: a record that only the published
// catalogue has is opened and its file downloads through the load-mod page
// (tests/e2e/web/*.script). The program runs headless, and once in a
// window on a virtual display of its own when Xvfb is installed.
#include "app/webcatalogue/CataloguePublisher.h"
#include "engine/host/sdl/SdlImageDecoder.h"
#include "engine/platform/Sha256.h"
#include "engine/ui/ImageDecoder.h"
#include "support/AppFixture.h"
#include "support/CatalogueTestKey.h"
#include "support/ChildProcess.h"
#include "support/FileHelpers.h"
#include "support/NginxServer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using enginetest::ChildProcess;
using enginetest::NginxServer;
using enginetest::ReadFile;
using enginetest::WriteFile;

constexpr auto kRunBound = std::chrono::seconds(90);
constexpr const char* kStoredKey = "FillData/Mods/CloudCastle.shelfmod";

nlohmann::json ReadJson(const fs::path& path)
{
    return nlohmann::json::parse(ReadFile(path));
}

void WriteJson(const fs::path& path, const nlohmann::json& json)
{
    WriteFile(path, json.dump(2));
}

fs::path ScriptOf(const std::string& name)
{
    return fs::path(ADDONSHELF_CONTENT_DIR).parent_path() / "tests" / "e2e" / "web" / name;
}

// A virtual display of its own: Xvfb picks a free display number and
// writes it back, so that displays started side by side never collide.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const fs::path& output)
    {
        const fs::path program = "/usr/bin/Xvfb";
        std::error_code ec;
        if (!fs::exists(program, ec) || ::pipe2(_pipe, O_CLOEXEC) != 0) {
            return;
        }
        _server =
            std::make_unique<ChildProcess>(std::vector<std::string>{program.string(), "-displayfd", "3", "-screen", "0",
                                                                    "1280x1024x24", "-nolisten", "tcp"},
                                           ChildProcess::Options{output, {}, _pipe[1], 3});
        ::close(_pipe[1]);
        _pipe[1] = -1;
        std::string number;
        pollfd ready{_pipe[0], POLLIN, 0};
        char c = 0;
        while (::poll(&ready, 1, 10000) == 1 && ::read(_pipe[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        if (!number.empty()) {
            _display = ":" + number;
        }
    }
    ~VirtualDisplay()
    {
        if (_server) {
            _server->Stop(std::chrono::milliseconds(3000));
        }
        for (int fd : _pipe) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when there is none.
    const std::string& Display() const { return _display; }

private:
    int _pipe[2] = {-1, -1};
    std::unique_ptr<ChildProcess> _server;
    std::string _display;
};

class PublishedDownloadTest : public apptest::AppFixture {
protected:
    PublishedDownloadTest()
    {
        // The shipped content with one record more, first in the list.
        fs::copy(ADDONSHELF_CONTENT_DIR, content, fs::copy_options::recursive);
        const fs::path records = content / "Resources" / "ModsData";
        nlohmann::json record = ReadJson(records / "FurniturePlus.json");
        record["Id"] = "CloudCastle";
        record["_modName"]["entry"] = "CloudCastle.Name";
        record["_descriptionMod"]["entry"] = "CloudCastle.Description";
        record["ModPath"] = "Mods/CloudCastle.shelfmod";
        WriteJson(records / "CloudCastle.json", record);
        nlohmann::json list = ReadJson(records / "ModsContainer.json");
        list["_modsData"].insert(list["_modsData"].begin(), "ModsData/CloudCastle");
        WriteJson(records / "ModsContainer.json", list);
        for (const auto& table : fs::directory_iterator(content / "Localization" / "Mods")) {
            nlohmann::json texts = ReadJson(table.path());
            texts["entries"]["CloudCastle.Name"] = "Cloud Castle";
            texts["entries"]["CloudCastle.Description"] = "A castle above the clouds.";
            WriteJson(table.path(), texts);
        }
        WriteFile(content / "StreamingAssets" / "Mods" / "CloudCastle.shelfmod", file);

        app::webcatalogue::PublishOptions options;
        options.contentFolder = content;
        options.outFolder = site;
        options.privateKeyPem = apptest::kTestCataloguePrivateKeyPem;
        options.version = 7;
        EXPECT_EQ(app::webcatalogue::Publish(options).error, "");
        // The data folder trusts the test key and takes plain http from the
        // local server.
        WriteJson(data / "settings.json",
                  {{"allowPlainHttp", true}, {"cataloguePublicKey", apptest::kTestCataloguePublicKeyHex}});
    }

    // The published file of the record.
    fs::path PublishedFile() const { return site / "files" / (engine::Sha256::OfBytes(file) + ".shelfmod"); }

    // The first 256 KiB come at once, the rest at 1 MiB/s: a download of
    // almost three seconds, which the read-out follows.
    static NginxServer::Options Slowly()
    {
        NginxServer::Options options;
        options.extraServerConfig = "        limit_rate_after 256k;\n        limit_rate 1m;\n";
        return options;
    }

    // Starts the program on the script with these options.
    std::unique_ptr<ChildProcess> Start(const fs::path& script, std::vector<std::string> options,
                                        std::vector<std::string> environment = {})
    {
        std::vector<std::string> args{ADDONSHELF_PROGRAM, "--script", script.string(), "--data-dir", data.string(),
                                      "--locale",         "en"};
        args.insert(args.end(), options.begin(), options.end());
        // The host game: a program on the path that notes what it was given.
        WriteFile(temporary / "bin" / "blockgame", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.opened\"\n");
        fs::permissions(temporary / "bin" / "blockgame", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        environment.push_back("PATH=" + (temporary / "bin").string() + ":" +
                              (path != nullptr ? path : "/usr/bin:/bin"));
        auto program = std::make_unique<ChildProcess>(args, ChildProcess::Options{output, environment});
        EXPECT_TRUE(program->IsRunning()) << program->Error();
        return program;
    }

    // Runs the program on the script with these options; its exit status
    // (none when it did not end in time).
    std::optional<int> Run(const fs::path& script, std::vector<std::string> options,
                           std::vector<std::string> environment = {})
    {
        return Start(script, std::move(options), std::move(environment))->Wait(kRunBound);
    }

    // What the program needs to run in a window on the display.
    static std::vector<std::string> InWindow(const VirtualDisplay& display)
    {
        return {"DISPLAY=" + display.Display(), "SDL_AUDIODRIVER=dummy",
                "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};
    }

    // The size of the record's partial download in the save folder (0 when
    // there is none).
    std::uintmax_t PartialSize() const
    {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(data / "FillData" / "Mods", ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(".addonshelf-partial-", 0) == 0 && entry.path().extension() == ".temp") {
                return fs::file_size(entry.path(), ec);
            }
        }
        return 0;
    }

    // The run's log, in the data folder it was given.
    std::string Log() const { return ReadFile(data / "addonshelf.log"); }
    // What the host game was started with, a word a line.
    std::string Opened() const { return ReadFile(temporary / "bin" / "blockgame.opened"); }
    std::string Output() const { return ReadFile(output); }

    // What the save folder holds besides the shipped records' files.
    std::vector<std::string> SavedFiles() const
    {
        std::vector<std::string> found;
        for (const std::string& entry : enginetest::ListTree(data / "FillData")) {
            if (!fs::is_directory(data / "FillData" / entry)) {
                found.push_back(entry);
            }
        }
        return found;
    }

    const fs::path content = temporary / "content";
    const fs::path site = temporary / "site";
    const fs::path data = temporary / "data";
    const fs::path output = temporary / "output.txt";
    const std::string file = enginetest::PatternBytes(3 * 1024 * 1024 + 7);
};

TEST_F(PublishedDownloadTest, ARecordOnlyThePublishedCatalogueHasDownloadsChecksOutAndGoesToTheHostGame)
{
    ADDONSHELF_REQUIRE_NGINX();
    NginxServer server(site, Slowly());
    ASSERT_TRUE(server.IsRunning()) << server.Error();
    EXPECT_EQ(Run(ScriptOf("PublishedDownload.script"), {"--headless", "--catalogue", server.Url("/catalogue.json")}),
              0)
        << Output();
    EXPECT_TRUE(ReadFile(data / kStoredKey) == file);
    EXPECT_EQ(SavedFiles(), (std::vector<std::string>{"Mods/CloudCastle.shelfmod"}));
    EXPECT_NE(Log().find(fmt::format("Downloaded {}: {} bytes, SHA-256 {}",
                                     server.Url("/files/" + PublishedFile().filename().string()), file.size(),
                                     engine::Sha256::OfBytes(file))),
              std::string::npos)
        << Log();
}

TEST_F(PublishedDownloadTest, AFileDamagedOnTheServerShowsTheDamagedFileBoxAndLeavesNothing)
{
    ADDONSHELF_REQUIRE_NGINX();
    std::string damaged = file;
    damaged[damaged.size() / 2] ^= 0x5a;
    WriteFile(PublishedFile(), damaged);
    NginxServer server(site);
    ASSERT_TRUE(server.IsRunning()) << server.Error();
    // The script names the server through set-catalogue.
    std::string script = ReadFile(ScriptOf("PublishedDownloadDamaged.script"));
    for (auto at = script.find("@SITE@"); at != std::string::npos; at = script.find("@SITE@")) {
        script.replace(at, 6, server.Url(""));
    }
    WriteFile(temporary / "damaged.script", script);
    EXPECT_EQ(Run(temporary / "damaged.script", {"--headless"}), 0) << Output();
    EXPECT_TRUE(SavedFiles().empty()) << ::testing::PrintToString(SavedFiles());
    EXPECT_NE(Log().find(fmt::format("expected {} bytes with SHA-256 {}, got {} bytes with SHA-256 {}", file.size(),
                                     engine::Sha256::OfBytes(file), damaged.size(), engine::Sha256::OfBytes(damaged))),
              std::string::npos)
        << Log();
}

// The page is closed mid-download and the program ends at once: the user's
// cancel leaves nothing behind, not even a resumable partial file.
TEST_F(PublishedDownloadTest, ClosingThePageMidDownloadLeavesNothingInTheSaveFolder)
{
    ADDONSHELF_REQUIRE_NGINX();
    NginxServer server(site, Slowly());
    ASSERT_TRUE(server.IsRunning()) << server.Error();
    EXPECT_EQ(
        Run(ScriptOf("PublishedDownloadClosed.script"), {"--headless", "--catalogue", server.Url("/catalogue.json")}),
        0)
        << Output();
    EXPECT_TRUE(SavedFiles().empty()) << testing::PrintToString(SavedFiles());
    // It had begun: the file was asked for and not sent whole.
    const std::string uri = "/files/" + PublishedFile().filename().string();
    bool isAsked = false;
    for (const auto& request : server.Requests(1)) {
        if (request.uri == uri) {
            isAsked = true;
            EXPECT_LT(request.bodyBytes, file.size());
        }
    }
    EXPECT_TRUE(isAsked);
}

TEST_F(PublishedDownloadTest, InAWindowTheSameDownloadChecksOutAndGoesToTheHostGame)
{
    ADDONSHELF_REQUIRE_NGINX();
    VirtualDisplay display(temporary / "display.txt");
    if (display.Display().empty()) {
        GTEST_SKIP() << "no virtual display (Xvfb, package xvfb in scripts/packages.txt)";
    }
    NginxServer server(site, Slowly());
    ASSERT_TRUE(server.IsRunning()) << server.Error();
    EXPECT_EQ(Run(ScriptOf("PublishedDownload.script"),
                  {"--size", "540x960", "--catalogue", server.Url("/catalogue.json")}, InWindow(display)),
              0)
        << Output();
    EXPECT_TRUE(ReadFile(data / kStoredKey) == file);
    // The window's desktop starts the host game for real.
    EXPECT_EQ(Opened(), "--import\n" + (data / kStoredKey).string() + "\n");
}

// The program is killed in the middle of the download; started again in
// the window, it asks the server for the rest only, and the file it keeps
// is whole and goes to the host game.
TEST_F(PublishedDownloadTest, InAWindowADownloadCutByAKillResumesWithTheRestWhenTheProgramStartsAgain)
{
    ADDONSHELF_REQUIRE_NGINX();
    VirtualDisplay display(temporary / "display.txt");
    if (display.Display().empty()) {
        GTEST_SKIP() << "no virtual display (Xvfb, package xvfb in scripts/packages.txt)";
    }
    NginxServer server(site, Slowly());
    ASSERT_TRUE(server.IsRunning()) << server.Error();
    const std::vector<std::string> window{"--size", "540x960", "--catalogue", server.Url("/catalogue.json")};
    {
        auto program = Start(ScriptOf("PublishedDownloadCut.script"), window, InWindow(display));
        // Past the first quarter megabyte, which comes at once: the rest
        // arrives at a megabyte a second.
        constexpr std::uintmax_t kCutAfter = 1024 * 1024;
        const auto until = std::chrono::steady_clock::now() + kRunBound;
        while (PartialSize() < kCutAfter && !program->HasEnded() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_FALSE(program->HasEnded()) << "the program ended before it was killed:\n" << Output();
        program->Kill();
    }
    const std::uintmax_t cut = PartialSize();
    ASSERT_GT(cut, 0u);
    ASSERT_LT(cut, file.size());
    EXPECT_FALSE(fs::exists(data / kStoredKey)) << "only a whole file that checked out is renamed into place";

    server.ClearRequests();
    EXPECT_EQ(Run(ScriptOf("PublishedDownloadResumed.script"), window, InWindow(display)), 0) << Output();
    EXPECT_TRUE(ReadFile(data / kStoredKey) == file);
    EXPECT_EQ(SavedFiles(), (std::vector<std::string>{"Mods/CloudCastle.shelfmod"}));
    EXPECT_EQ(Opened(), "--import\n" + (data / kStoredKey).string() + "\n");
    EXPECT_NE(Log().find(fmt::format("SHA-256 {} (resumed after {} bytes)", engine::Sha256::OfBytes(file), cut)),
              std::string::npos)
        << Log();
    // nginx may log the killed request only after the clear: the file was
    // asked for once with a range, for the rest, and never whole.
    const std::string uri = "/files/" + PublishedFile().filename().string();
    std::vector<NginxServer::Request> ranged;
    for (const auto& request : server.Requests(1)) {
        if (request.uri != uri) {
            continue;
        }
        EXPECT_LT(request.bodyBytes, file.size()) << "the whole file was sent again";
        if (!request.range.empty()) {
            ranged.push_back(request);
        }
    }
    ASSERT_EQ(ranged.size(), 1u);
    EXPECT_EQ(ranged[0].range, fmt::format("bytes={}-", cut));
    EXPECT_FALSE(ranged[0].ifRange.empty());
    EXPECT_EQ(ranged[0].status, 206);
    EXPECT_EQ(ranged[0].bodyBytes, file.size() - cut);
}

// A record's icon that the package does not ship: the window's row shows
// it once it has been fetched from the server (once) and checked, and it is
// kept in the picture cache.
TEST_F(PublishedDownloadTest, InAWindowAPublishedRecordShowsTheIconFetchedForIt)
{
    ADDONSHELF_REQUIRE_NGINX();
    VirtualDisplay display(temporary / "display.txt");
    if (display.Display().empty()) {
        GTEST_SKIP() << "no virtual display (Xvfb, package xvfb in scripts/packages.txt)";
    }
    // Cloud Castle gets a plain purple icon of its own, published as version 8.
    engine::ImageDecoder::Install(std::make_unique<engine::SdlImageDecoder>());
    engine::Texture2D icon(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            icon.SetPixel(x, y, {0xA0, 0x30, 0xD0, 0xFF});
        }
    }
    std::string error;
    ASSERT_TRUE(engine::ImageDecoder::Current().EncodePng(
        icon, content / "Resources" / "Catalogue" / "Icons" / "CloudCastle.png", error))
        << error;
    const fs::path recordFile = content / "Resources" / "ModsData" / "CloudCastle.json";
    nlohmann::json record = ReadJson(recordFile);
    record["Icon"] = "Catalogue/Icons/CloudCastle";
    WriteJson(recordFile, record);
    app::webcatalogue::PublishOptions options;
    options.contentFolder = content;
    options.outFolder = site;
    options.privateKeyPem = apptest::kTestCataloguePrivateKeyPem;
    options.version = 8;
    ASSERT_EQ(app::webcatalogue::Publish(options).error, "");
    const std::string sha =
        engine::Sha256::OfFile((content / "Resources" / "Catalogue" / "Icons" / "CloudCastle.png").string());
    ASSERT_TRUE(fs::exists(site / "pictures" / (sha + ".png")));

    NginxServer server(site);
    ASSERT_TRUE(server.IsRunning()) << server.Error();
    EXPECT_EQ(Run(ScriptOf("PublishedPicture.script"),
                  {"--size", "540x960", "--catalogue", server.Url("/catalogue.json")}, InWindow(display)),
              0)
        << Output();
    // Fetched once, whole, and kept in the picture cache.
    std::vector<NginxServer::Request> fetched;
    for (const auto& request : server.Requests(1)) {
        if (request.uri == "/pictures/" + sha + ".png") {
            fetched.push_back(request);
        }
    }
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0].status, 200);
    EXPECT_TRUE(fs::exists(data / "catalogue" / "pictures" / (sha + ".png")));
    EXPECT_EQ(Log().find("catalogue picture"), std::string::npos) << Log();
}

}  // namespace
