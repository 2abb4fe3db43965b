#include "tests/app/webcatalogue/WebCatalogueFixture.h"

#include "engine/platform/Sha256.h"
#include "support/FileHelpers.h"
#include "support/LocalHttpServer.h"
#include "support/NginxServer.h"

#include <gtest/gtest.h>

#include <random>

namespace {

namespace fs = std::filesystem;
using apptest::WebCatalogueFixture;
using enginetest::LocalHttpServer;
using enginetest::NginxServer;

std::uint64_t Bytes(const fs::path& folder)
{
    std::uint64_t total = 0;
    std::error_code ec;
    for (const auto& file : fs::directory_iterator(folder, ec)) {
        total += file.file_size();
    }
    return total;
}

// Pictures that only the published catalogue has: every record but the
// shipped Alpha gets an icon of its own, of noise (so that each is about
// as large as its pixels).
class CataloguePicturesTest : public WebCatalogueFixture {
protected:
    // Publishes `ids` (Alpha first), each record but Alpha with its own
    // `side` x `side` icon, or with `bytes` as its icon file when given.
    void PublishWithPictures(const std::vector<std::string>& ids, int side = 16, const std::string& bytes = {})
    {
        WriteContent(source, ids, "first");
        std::mt19937 random(7);
        for (const std::string& id : ids) {
            if (id == "Alpha") {
                continue;
            }
            const fs::path record = source / "Resources" / "ModsData" / (id + ".json");
            std::string json = enginetest::ReadFile(record);
            json.replace(json.find("Catalogue/Icons/Shared"), 22, "Catalogue/Icons/" + id);
            WriteText(record, json);
            const fs::path picture = source / "Resources" / "Catalogue" / "Icons" / (id + ".png");
            if (!bytes.empty()) {
                WriteText(picture, bytes);
                continue;
            }
            engine::Texture2D texture(side, side);
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    const auto value = static_cast<std::uint32_t>(random());
                    texture.SetPixel(x, y,
                                     {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                      static_cast<std::uint8_t>(value >> 16), 255});
                }
            }
            std::string error;
            ASSERT_TRUE(engine::ImageDecoder::Current().EncodePng(texture, picture, error)) << error;
        }
        Publish(5);
    }

    std::shared_ptr<app::ModData> Record(const std::string& id) const
    {
        auto container = engine::Resources::Load<app::ModsContainer>(app::ModsContainer::kResourcePath);
        const auto& records = container->Records();
        const auto index = records->Find(id);
        return index ? records->Record(*index) : nullptr;
    }

    // What a row does when it binds the record.
    static void Show(const app::ModData& record) { app::ModsContainer::OnPictureShown().Invoke(record.Icon.get()); }

    // Steps frames until the pictures have nothing in progress; bounded.
    bool Settle()
    {
        for (int i = 0; i < 10000; ++i) {
            catalogue->Update(0.0);
            Rt().Frame();
            if (catalogue->Pictures().IsIdle()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    fs::path pictures = temporary / "data" / "catalogue" / "pictures";
    fs::path incoming = temporary / "data" / "catalogue" / "incoming";
};

// The address the published Beta's icon has, from the records shard.
std::string IconAddress(const fs::path& site, const std::string& id)
{
    for (const auto& file : fs::directory_iterator(site / "shards")) {
        const std::string text = enginetest::ReadFile(file.path());
        const auto record = text.find("\"Id\":\"" + id + "\"");
        if (record == std::string::npos) {
            continue;
        }
        const auto at = text.find("pictures/", text.rfind('{', record));
        return text.substr(at, text.find('"', at) - at);
    }
    return {};
}

TEST_F(CataloguePicturesTest, APictureIsFetchedOnceWhenShownAndComesFromTheDiskCacheOffline)
{
    ADDONSHELF_REQUIRE_NGINX();
    PublishWithPictures({"Alpha", "Beta"}, 24);
    auto server = std::make_unique<NginxServer>(site);
    ASSERT_TRUE(server->IsRunning()) << server->Error();
    Start(Options(server->Url("/catalogue.json")));
    ASSERT_TRUE(RunCheck());
    ASSERT_EQ(catalogue->LastFailure(), "");
    const auto beta = Record("Beta");
    ASSERT_NE(beta, nullptr);
    ASSERT_NE(beta->Icon, nullptr);
    // Nothing shows it yet: the placeholder, and nothing asked for.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(beta->Icon->Texture(), nullptr);
    for (const auto& request : server->Requests()) {
        EXPECT_EQ(request.uri.find("/pictures/"), std::string::npos) << request.uri;
    }

    server->ClearRequests();
    Show(*beta);
    Show(*beta);
    ASSERT_TRUE(Settle());
    ASSERT_NE(beta->Icon->Texture(), nullptr);
    EXPECT_EQ(beta->Icon->Texture()->Width(), 24);
    const std::string address = IconAddress(site, "Beta");
    ASSERT_FALSE(address.empty());
    const auto requests = server->Requests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].uri, "/" + address);
    EXPECT_EQ(requests[0].status, 200);
    const std::string sha = fs::path(address).stem().string();
    EXPECT_EQ(enginetest::ListTree(pictures), (std::vector<std::string>{sha + ".png"}));
    EXPECT_EQ(engine::Sha256::OfFile((pictures / (sha + ".png")).string()), sha);
    EXPECT_TRUE(enginetest::ListTree(incoming).empty());
    // Shown again: no second request.
    Show(*beta);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(server->Requests(2, std::chrono::milliseconds(200)).size(), 1u);

    // A new start with the server gone: the catalogue and the picture come from the cache.
    server.reset();
    resources->Clear();
    Start(Options("http://127.0.0.1:9/catalogue.json"));
    log->Clear();
    const auto cached = Record("Beta");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->Icon->Texture(), nullptr);
    Show(*cached);
    ASSERT_TRUE(Settle());
    ASSERT_NE(cached->Icon->Texture(), nullptr);
    EXPECT_EQ(cached->Icon->Texture()->Width(), 24);
    for (const auto& line : log->Messages(engine::LogLevel::Error)) {
        EXPECT_EQ(line.find("picture"), std::string::npos) << line;
    }
}

TEST_F(CataloguePicturesTest, TheDiskCacheStaysWithinItsBoundWhileALongListScrolls)
{
    ADDONSHELF_REQUIRE_NGINX();
    std::vector<std::string> ids{"Alpha"};
    for (int i = 0; i < 30; ++i) {
        ids.push_back(fmt::format("Mod{:02}", i));
    }
    PublishWithPictures(ids, 16);
    NginxServer server(site);
    ASSERT_TRUE(server.IsRunning()) << server.Error();
    auto options = Options(server.Url("/catalogue.json"));
    // About six of the pictures.
    const std::uint64_t pictureSize = fs::file_size(site / IconAddress(site, "Mod00"));
    options.pictureCacheBytes = pictureSize * 6 + pictureSize / 2;
    Start(options);
    ASSERT_TRUE(RunCheck());
    ASSERT_EQ(catalogue->LastFailure(), "");

    // Rows come into view three at a time, as a list scrolls.
    for (std::size_t first = 1; first < ids.size(); first += 3) {
        for (std::size_t i = first; i < std::min(ids.size(), first + 3); ++i) {
            Show(*Record(ids[i]));
        }
        ASSERT_TRUE(Settle());
        EXPECT_LE(Bytes(pictures), options.pictureCacheBytes) << "after row " << first;
        for (std::size_t i = first; i < std::min(ids.size(), first + 3); ++i) {
            EXPECT_NE(Record(ids[i])->Icon->Texture(), nullptr) << ids[i];
        }
    }
    // The last ones shown are the ones kept.
    const auto kept = enginetest::ListTree(pictures);
    EXPECT_EQ(kept.size(), 6u);
    for (std::size_t i = ids.size() - 6; i < ids.size(); ++i) {
        const std::string file = fs::path(IconAddress(site, ids[i])).filename().string();
        EXPECT_NE(std::find(kept.begin(), kept.end(), file), kept.end()) << ids[i];
    }
    EXPECT_EQ(log->Messages(engine::LogLevel::Error).size(), 0u);
}

TEST_F(CataloguePicturesTest, PicturesOfRecordsScrolledAwayAreForgottenAndTheShownOnesKept)
{
    app::webcatalogue::PictureOptions options;
    options.folder = pictures;
    options.incomingFolder = incoming;
    app::webcatalogue::CataloguePictures loader(options);
    // A long list made record by record: every 100th still shown by a row.
    std::vector<std::pair<std::string, std::shared_ptr<engine::Sprite>>> shown;
    for (int i = 0; i < 5000; ++i) {
        const std::string sha = engine::Sha256::OfBytes(std::to_string(i));
        auto sprite = loader.SpriteFor(sha, "https://example.invalid/pictures/" + sha + ".png");
        ASSERT_NE(sprite, nullptr);
        if (i % 100 == 0) {
            shown.emplace_back(sha, std::move(sprite));
        }
        EXPECT_LE(loader.Count(), shown.size() + app::webcatalogue::CataloguePictures::kPicturesBetweenSweeps);
    }
    // A picture still shown keeps its one sprite.
    for (const auto& [sha, sprite] : shown) {
        EXPECT_EQ(loader.SpriteFor(sha, "https://example.invalid/pictures/" + sha + ".png"), sprite);
    }
}

// What fetching a picture meets, and the reason its one log line gives.
struct PictureFailure {
    const char* name;
    const char* reason;
};

class CataloguePictureFailure : public CataloguePicturesTest, public testing::WithParamInterface<PictureFailure> {};

TEST_P(CataloguePictureFailure, KeepsThePlaceholderStoresNothingAndLogsOneLine)
{
    const std::string name = GetParam().name;
    // A PNG's signature and nothing more: named by its hash, yet no picture.
    PublishWithPictures({"Alpha", "Beta", "Gamma"}, 16,
                        name == "NotAPicture" ? std::string("\x89PNG\r\n\x1a\n", 8) : std::string());
    const std::string betaAddress = IconAddress(site, "Beta");
    const std::string gammaAddress = IconAddress(site, "Gamma");
    // The fault server serves the whole published folder, and the pictures
    // as each case has it.
    auto faults = std::make_unique<LocalHttpServer>();
    ASSERT_TRUE(faults->IsRunning());
    for (const auto& file : fs::recursive_directory_iterator(site)) {
        if (file.is_regular_file()) {
            faults->Add("/" + fs::relative(file.path(), site).generic_string(),
                        {200, enginetest::ReadFile(file.path()), LocalHttpServer::Behaviour::Respond});
        }
    }
    const std::string beta = enginetest::ReadFile(site / betaAddress);
    auto options = Options(faults->Url("/catalogue.json"));
    for (const std::string& address : {betaAddress, gammaAddress}) {
        if (name == "HashDiffers") {
            std::string changed = beta;
            changed[changed.size() / 2] ^= 0x55;
            faults->Add("/" + address, {200, changed, LocalHttpServer::Behaviour::Respond});
        } else if (name == "Truncated") {
            faults->Add("/" + address, {200, beta, LocalHttpServer::Behaviour::CutInBody});
        } else if (name == "OverItsBound") {
            options.limits.pictureBytes = 64;
        } else if (name == "NotFound") {
            faults->Add("/" + address, {404, "no such picture", LocalHttpServer::Behaviour::Respond});
        } else if (name == "Stalls") {
            faults->Add("/" + address, {200, beta, LocalHttpServer::Behaviour::StallInBody});
        }
    }
    Start(options);
    ASSERT_TRUE(RunCheck());
    ASSERT_EQ(catalogue->LastFailure(), "");
    if (name == "ServerDown") {
        faults.reset();
    }
    log->Clear();
    // Two pictures are shown; one line either way (for the first that failed).
    Show(*Record("Beta"));
    ASSERT_TRUE(Settle());
    Show(*Record("Gamma"));
    ASSERT_TRUE(Settle());

    EXPECT_EQ(Record("Beta")->Icon->Texture(), nullptr);
    EXPECT_EQ(Record("Gamma")->Icon->Texture(), nullptr);
    const auto errors = log->Messages(engine::LogLevel::Error);
    // Offline is one line for all; a picture that does not check out is one
    // line each (the two records share the one that is no picture).
    const bool isOneLine = name == "ServerDown" || name == "Truncated" || name == "Stalls" || name == "NotAPicture";
    ASSERT_EQ(errors.size(), isOneLine ? 1u : 2u) << testing::PrintToString(errors);
    EXPECT_NE(
        errors[0].find("catalogue picture " + options.url.substr(0, options.url.rfind('/') + 1) + betaAddress + ": "),
        std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find(GetParam().reason), std::string::npos) << errors[0];
    // What is no picture yet checks out by its hash stays on disk, refused when read.
    EXPECT_EQ(enginetest::ListTree(pictures).size(), name == "NotAPicture" ? 1u : 0u)
        << testing::PrintToString(enginetest::ListTree(pictures));
    EXPECT_TRUE(enginetest::ListTree(incoming).empty()) << testing::PrintToString(enginetest::ListTree(incoming));
    // Shown again within the retry wait: nothing more is asked for or logged.
    Show(*Record("Beta"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(log->Messages(engine::LogLevel::Error).size(), errors.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CataloguePictureFailure,
    testing::Values(PictureFailure{"HashDiffers", "SHA-256 "}, PictureFailure{"Truncated", "Failed to receive data"},
                    PictureFailure{"OverItsBound", "Response larger than 64 bytes"}, PictureFailure{"NotFound", "404"},
                    PictureFailure{"NotAPicture", "not a PNG file"},
                    PictureFailure{"ServerDown", "Cannot connect to destination host"},
                    PictureFailure{"Stalls", "Request timeout"}),
    [](const testing::TestParamInfo<PictureFailure>& failure) { return std::string(failure.param.name); });

}  // namespace
