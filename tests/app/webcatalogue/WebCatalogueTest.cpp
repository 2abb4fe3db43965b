#include "tests/app/webcatalogue/WebCatalogueFixture.h"

#include "app/delivery/RemoteFile.h"
#include "engine/platform/Ed25519.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Sha256.h"
#include "support/FileHelpers.h"
#include "support/LocalHttpServer.h"
#include "support/NginxServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using apptest::WebCatalogueFixture;
using enginetest::LocalHttpServer;
using enginetest::NginxServer;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class WebCatalogueTest : public WebCatalogueFixture {};

TEST_F(WebCatalogueTest, ShowsAPublishedRecordInEveryLocaleAndAgainFromTheCacheWhenTheServerIsGone)
{
    ADDONSHELF_REQUIRE_NGINX();
    Publish(5);
    auto server = std::make_unique<NginxServer>(site);
    ASSERT_TRUE(server->IsRunning()) << server->Error();
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"Alpha"}));

    int changes = 0;
    engine::ScopedSubscription counted(app::ModsContainer::OnChanged(), [&changes] { ++changes; });
    Start(Options(server->Url("/catalogue.json")));
    ASSERT_TRUE(RunCheck());
    EXPECT_EQ(catalogue->LastFailure(), "");
    EXPECT_EQ(catalogue->ShownVersion(), 5);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(localization->FindString("Mods", "Beta.Name", engine::Locale("en")), "Beta in English");
    // Another language's texts are read from the cache when it is selected.
    SelectLocale("de");
    EXPECT_EQ(localization->FindString("Mods", "Beta.Name", engine::Locale("de")), "Beta auf Deutsch");
    EXPECT_EQ(localization->FindString("Mods", "Beta.Name", engine::Locale("en")), "Beta in English");
    // The shipped picture with the same bytes needs no network: it is the package's sprite.
    auto container = engine::Resources::Load<app::ModsContainer>(app::ModsContainer::kResourcePath);
    const auto beta = container->Records()->Record(1);
    ASSERT_NE(beta->Icon, nullptr);
    EXPECT_EQ(beta->Icon->ResourcePath(), "Catalogue/Icons/Shared");
    // The record's file is named by the catalogue, with its size and hash.
    EXPECT_EQ(beta->FileSize, static_cast<std::int64_t>(std::string("mod file of Beta").size()));
    EXPECT_EQ(beta->FileSha256.size(), 64u);
    EXPECT_TRUE(fs::exists(site / beta->FileUrl));
    // It is fetched from beside the catalogue it came from.
    engine::Settings::OverrideBool("allowPlainHttp", true);
    const std::string fileAddress = server->Url("/" + beta->FileUrl);
    EXPECT_EQ(app::RemoteFile::Of(*beta)->ResolvedUrl(), fileAddress);

    // A new start with the server gone: the cache shows it before any check.
    server.reset();
    resources->Clear();
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"Alpha"}));
    Start(Options("http://127.0.0.1:9/catalogue.json"));
    EXPECT_EQ(catalogue->ShownVersion(), 5);
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"Alpha", "Beta"}));
    // Its file is still where that catalogue named it, whichever address
    // is checked now.
    container = engine::Resources::Load<app::ModsContainer>(app::ModsContainer::kResourcePath);
    EXPECT_EQ(app::RemoteFile::Of(*container->Records()->Record(1))->ResolvedUrl(), fileAddress);
    EXPECT_EQ(localization->FindString("Mods", "Beta.Name", engine::Locale("de")), "Beta auf Deutsch");
    ASSERT_TRUE(RunCheck());
    EXPECT_EQ(catalogue->ShownVersion(), 5);
    EXPECT_TRUE(
        log->Contains("catalogue http://127.0.0.1:9/catalogue.json: Cannot connect to destination host; "
                      "keeping version 5"));
}

TEST_F(WebCatalogueTest, RevalidatesWithOneRequestAndFetchesOnlyTheShardsThatChanged)
{
    ADDONSHELF_REQUIRE_NGINX();
    // One record a shard: a change to Beta's texts changes its two strings shards only.
    Publish(5, 1);
    NginxServer server(site);
    ASSERT_TRUE(server.IsRunning()) << server.Error();
    Start(Options(server.Url("/catalogue.json")));
    ASSERT_TRUE(RunCheck());
    ASSERT_EQ(catalogue->ShownVersion(), 5);
    // Entry file, signature, then 2 records shards and 2 x 2 strings shards.
    EXPECT_EQ(server.Requests(8).size(), 8u);

    server.ClearRequests();
    ASSERT_TRUE(RunCheck());
    // One request, answered 304 (a second one would be logged within the wait).
    const auto revalidation = server.Requests(2, std::chrono::milliseconds(300));
    ASSERT_EQ(revalidation.size(), 1u);
    EXPECT_EQ(revalidation[0].uri, "/catalogue.json");
    EXPECT_EQ(revalidation[0].status, 304);
    EXPECT_FALSE(revalidation[0].ifNoneMatch.empty());

    WriteText(source / "Localization" / "Mods" / "en.json",
              "{\"entries\": {\"Alpha.Name\": \"Alpha in English\", \"Alpha.Description\": \"first Alpha\", "
              "\"Beta.Name\": \"Beta renamed\", \"Beta.Description\": \"first Beta\"}}");
    Publish(6, 1);
    server.ClearRequests();
    ASSERT_TRUE(RunCheck());
    EXPECT_EQ(catalogue->ShownVersion(), 6);
    EXPECT_EQ(localization->FindString("Mods", "Beta.Name", engine::Locale("en")), "Beta renamed");
    const auto update = server.Requests(3);
    std::vector<std::string> shards;
    for (const auto& request : update) {
        if (request.uri.rfind("/shards/", 0) == 0) {
            shards.push_back(request.uri);
        }
    }
    EXPECT_EQ(shards.size(), 1u) << "only the English strings shard of Beta changed";
    // The cache keeps only what the current entry file names: 2 + 2 x 2
    // shards, and one compact file. (The worker removes the rest once the
    // new catalogue shows: it is joined first.)
    catalogue.reset();
    EXPECT_EQ(enginetest::ListTree(temporary / "data" / "catalogue" / "compact").size(), 1u);
    std::size_t stored = 0;
    for ([[maybe_unused]] const auto& file : fs::directory_iterator(temporary / "data" / "catalogue" / "shards")) {
        ++stored;
    }
    EXPECT_EQ(stored, 6u);
}

// What a check meets, and the reason its one log line gives.
struct CatalogueFailure {
    const char* name;
    const char* reason;
};

class WebCatalogueFailure : public WebCatalogueFixture, public testing::WithParamInterface<CatalogueFailure> {
protected:
    // Rewrites the entry file and signs it with `key`.
    void Resign(const std::string& bytes, const std::string& key = apptest::kTestCataloguePrivateKeyPem)
    {
        std::string error;
        WriteText(site / "catalogue.json", bytes);
        WriteText(site / "catalogue.json.sig", engine::Ed25519::Sign(key, bytes, error).value_or("") + "\n");
        Touch();
    }
    // The records shard of the last publication (not in the cache yet).
    fs::path NewRecordsShard(const app::webcatalogue::PublishResult& published) const
    {
        return site / published.entry.shards.front().path;
    }
};

TEST_P(WebCatalogueFailure, KeepsTheLastGoodCatalogueAndLogsOneLine)
{
    ADDONSHELF_REQUIRE_NGINX();
    Publish(5);
    auto server = std::make_unique<NginxServer>(site);
    ASSERT_TRUE(server->IsRunning()) << server->Error();
    auto options = Options(server->Url("/catalogue.json"));
    Start(options);
    ASSERT_TRUE(RunCheck());
    ASSERT_EQ(catalogue->ShownVersion(), 5);
    const std::string name = GetParam().name;
    LocalHttpServer faults;
    ASSERT_TRUE(faults.IsRunning());
    std::string url = options.url;

    // Beta gets new words in version 6, so that the check has a shard to fetch.
    WriteText(source / "Localization" / "Mods" / "en.json",
              "{\"entries\": {\"Alpha.Name\": \"Alpha\", \"Alpha.Description\": \"a\", \"Beta.Name\": \"B6\", "
              "\"Beta.Description\": \"b\"}}");
    WriteContent(source, {"Alpha", "Beta", "Gamma"}, "second");
    const auto published = Publish(6);
    const std::string entry = ReadAll(site / "catalogue.json");
    std::string otherError;
    const auto other = engine::Ed25519::Generate(otherError);
    ASSERT_TRUE(other.has_value()) << otherError;

    if (name == "BadSignature") {
        WriteText(site / "catalogue.json.sig", std::string(128, 'a') + "\n");
    } else if (name == "OtherKey") {
        Resign(entry, other->privatePem);
    } else if (name == "LowerVersion") {
        Publish(4);
    } else if (name == "Expired") {
        std::string old = entry;
        const auto at = old.find("\"expires\": \"");
        old.replace(at + 12, 20, "2020-01-01T00:00:00Z");
        Resign(old);
    } else if (name == "ShardHashDiffers") {
        std::string bytes = ReadAll(NewRecordsShard(published));
        bytes[bytes.size() / 2] = bytes[bytes.size() / 2] == 'x' ? 'y' : 'x';
        WriteText(NewRecordsShard(published), bytes);
    } else if (name == "ShardSizeDiffers") {
        WriteText(NewRecordsShard(published), ReadAll(NewRecordsShard(published)) + " ");
    } else if (name == "TruncatedShard") {
        // The entry file and its signature from the real server's folder, the shard cut short.
        faults.Add("/catalogue.json", {200, entry, LocalHttpServer::Behaviour::Respond});
        faults.Add("/catalogue.json.sig",
                   {200, ReadAll(site / "catalogue.json.sig"), LocalHttpServer::Behaviour::Respond});
        faults.Add("/" + published.entry.shards.front().path,
                   {200, ReadAll(NewRecordsShard(published)), LocalHttpServer::Behaviour::CutInBody});
        for (std::size_t i = 1; i < published.entry.shards.size(); ++i) {
            const auto& shard = published.entry.shards[i];
            faults.Add("/" + shard.path, {200, ReadAll(site / shard.path), LocalHttpServer::Behaviour::Respond});
        }
        url = faults.Url("/catalogue.json");
    } else if (name == "LyingShardLength") {
        faults.Add("/catalogue.json", {200, entry, LocalHttpServer::Behaviour::Respond});
        faults.Add("/catalogue.json.sig",
                   {200, ReadAll(site / "catalogue.json.sig"), LocalHttpServer::Behaviour::Respond});
        for (const auto& shard : published.entry.shards) {
            faults.Add("/" + shard.path, {200, ReadAll(site / shard.path) + std::string(4096, ' '),
                                          LocalHttpServer::Behaviour::NoLength});
        }
        url = faults.Url("/catalogue.json");
    } else if (name == "MalformedJson") {
        Resign("{\"format\": 1, \"version\": 7, \"shards\": [");
    } else if (name == "GarbageEntry") {
        faults.Add("/catalogue.json", {200, "\x01\x02garbage", LocalHttpServer::Behaviour::Respond});
        faults.Add("/catalogue.json.sig", {200, "zz", LocalHttpServer::Behaviour::Respond});
        url = faults.Url("/catalogue.json");
    } else if (name == "EntryPastItsBound") {
        Resign(entry + std::string(2048, ' '));
        options.limits.entryBytes = 2048;
    } else if (name == "CompactCannotBeWritten") {
        // A folder where the new catalogue's compact file goes: every shard
        // checks out, and the update still fails as a whole.
        fs::create_directories(temporary / "data" / "catalogue" / "compact" /
                               (engine::Sha256::OfBytes(entry) + ".shelfcat"));
    } else if (name == "ServerDown") {
        server.reset();
    } else if (name == "NameDoesNotResolve") {
        url = "http://no-such-host.invalid/catalogue.json";
    } else if (name == "Stalls") {
        faults.Add("/catalogue.json", {200, entry, LocalHttpServer::Behaviour::StallInBody});
        faults.Add("/catalogue.json.sig",
                   {200, ReadAll(site / "catalogue.json.sig"), LocalHttpServer::Behaviour::Respond});
        url = faults.Url("/catalogue.json");
    } else {
        FAIL() << "no such case " << name;
    }

    options.url = url;
    Start(options);
    ASSERT_EQ(catalogue->ShownVersion(), 5);
    log->Clear();
    ASSERT_TRUE(RunCheck());
    EXPECT_EQ(catalogue->ShownVersion(), 5);
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"Alpha", "Beta"}));
    const auto errors = log->Messages(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("catalogue " + url + ": "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().reason), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("keeping version 5"), std::string::npos) << errors[0];
    // Nothing half-fetched stays behind once the catalogue's worker has
    // finished what it was given (a shard that was being checked when
    // another one failed).
    catalogue.reset();
    std::error_code ec;
    EXPECT_TRUE(fs::is_empty(temporary / "data" / "catalogue" / "incoming", ec) || ec);

    // And the next start still shows version 5 from the cache.
    resources->Clear();
    Start(Options("http://127.0.0.1:9/catalogue.json"));
    EXPECT_EQ(catalogue->ShownVersion(), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebCatalogueFailure,
    testing::Values(CatalogueFailure{"BadSignature", "the signature does not match the trusted key"},
                    CatalogueFailure{"OtherKey", "the signature does not match the trusted key"},
                    CatalogueFailure{"LowerVersion", "version 4 is lower than version 5 shown (a rollback, refused)"},
                    CatalogueFailure{"Expired", "expired at 2020-01-01T00:00:00Z (a frozen catalogue, refused)"},
                    CatalogueFailure{"ShardHashDiffers", "SHA-256"},
                    CatalogueFailure{"ShardSizeDiffers", "Response larger than"},
                    CatalogueFailure{"TruncatedShard", "Failed to receive data"},
                    CatalogueFailure{"LyingShardLength", "Response larger than"},
                    CatalogueFailure{"MalformedJson", "invalid JSON"},
                    CatalogueFailure{"GarbageEntry", "the signature is not 128 hex digits"},
                    CatalogueFailure{"EntryPastItsBound", "Response larger than 2048 bytes"},
                    CatalogueFailure{"CompactCannotBeWritten", ".shelfcat: cannot write"},
                    CatalogueFailure{"ServerDown", "Cannot connect to destination host"},
                    CatalogueFailure{"NameDoesNotResolve", "Cannot resolve destination host"},
                    CatalogueFailure{"Stalls", "Request timeout"}),
    [](const testing::TestParamInfo<CatalogueFailure>& failure) { return std::string(failure.param.name); });

}  // namespace
