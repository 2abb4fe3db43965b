// The advertising settings: defaults of an asset made in code, the shipped
// file, and clear errors for broken settings files.
#include "app/ads/AdsLaunchOptions.h"
#include "app/ads/GeneralAdSettings.h"
#include "support/AppFixture.h"
#include "support/ContentDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using app::ads::GeneralAdSettings;
using app::ads::NetworkAKeys;

using enginetest::kContentDir;

// This is the network A file that WriteSettings writes when a test passes none of its own. The
// banner and native identifiers are empty, and the load test expects that to be accepted, in
// contrast to the malformed identifier of the BadIdentifier case.
constexpr const char* kNetworkA = R"({"type": "NetworkAParameters", "Keys": {
    "AppOpenAdId": "neta-pub-1111111111111111/1111111111", "BannerAdId": "",
    "InterstitialAdId": "neta-pub-1111111111111111/3333333333",
    "RewardedAdId": "neta-pub-1111111111111111/4444444444", "NativeAdId": ""},
    "NativePoolSize": 2, "NativeDisablerLayer": 8})";
constexpr const char* kVideo = R"({"type": "VideoAdsParameters", "GameId": "42"})";

class GeneralAdSettingsTest : public apptest::AppFixture {
protected:
    // All three files are written on every call, so a test that breaks one of them still has
    // readable neighbours and the failure comes from the text it passed.
    void WriteSettings(const std::string& general, const std::string& networkA = kNetworkA)
    {
        Write("Ads/GeneralAdSettings.json", general);
        Write("Ads/NetworkAParameters.json", networkA);
        Write("Ads/VideoAdsParameters.json", kVideo);
    }
};

TEST_F(GeneralAdSettingsTest, SettingsMadeInCodeHaveTheDefaultCoolDownAndNoTestMode)
{
    const GeneralAdSettings settings;
    EXPECT_EQ(settings.AdCoolDown(), 5.0f);
    EXPECT_FALSE(settings.IsTestAds());
    EXPECT_EQ(settings.NetworkASettings(), nullptr);
}

TEST_F(GeneralAdSettingsTest, TestKeysAreTheNetworksPublishedIdentifiers)
{
    const NetworkAKeys& keys = NetworkAKeys::TestKeys();
    // Comparing the addresses of two calls checks that TestKeys hands out one shared object, not
    // merely equal copies, so the reference above can be kept.
    EXPECT_EQ(&keys, &NetworkAKeys::TestKeys());
    EXPECT_EQ(keys.AppOpenAdId, "neta-pub-7000000000000001/2000000001");
    EXPECT_EQ(keys.BannerAdId, "neta-pub-7000000000000001/2000000002");
    EXPECT_EQ(keys.InterstitialAdId, "neta-pub-7000000000000001/2000000003");
    EXPECT_EQ(keys.RewardedAdId, "neta-pub-7000000000000001/2000000004");
    EXPECT_EQ(keys.NativeAdId, "neta-pub-7000000000000001/2000000005");
}

TEST_F(GeneralAdSettingsTest, LoadReadsEveryNetworksSettings)
{
    // The references are written without the ".json" ending that the files on disk carry.
    // NetworkCSettings is left out, which must load without an error and give a null pointer, as
    // the last check shows.
    WriteSettings(R"({"type": "GeneralAdSettings", "IsTestAds": false, "AdCoolDown": 7.5,
        "NetworkASettings": "Ads/NetworkAParameters", "VideoAdsSettings": "Ads/VideoAdsParameters"})");
    const auto loaded = GeneralAdSettings::Load();
    ASSERT_NE(loaded.settings, nullptr) << loaded.error;
    EXPECT_EQ(loaded.settings->AdCoolDown(), 7.5f);
    EXPECT_EQ(loaded.settings->NetworkASettings()->Keys().InterstitialAdId, "neta-pub-1111111111111111/3333333333");
    EXPECT_EQ(loaded.settings->NetworkASettings()->Keys().BannerAdId, "");
    EXPECT_EQ(loaded.settings->NetworkASettings()->NativePoolSize(), 2);
    EXPECT_EQ(loaded.settings->NetworkASettings()->NativeDisablerLayer(), 8);
    EXPECT_EQ(loaded.settings->VideoAdsSettings()->GameId(), "42");
    EXPECT_EQ(loaded.settings->NetworkCSettings(), nullptr);
}

TEST_F(GeneralAdSettingsTest, BrokenSettingsAreRefusedWithAnErrorNamingFileAndField)
{
    struct Case {
        const char* name;
        std::string general;
        std::string networkA;
        // A piece of text that identifies the fault, such as the field name. It may turn up either
        // in the returned error or in the log.
        std::string mentioned;
    };
    // The two valid references, spliced into the cases so that the tested field is the one fault.
    // NegativeCoolDown, for example, becomes an object with the type, "AdCoolDown": -1, and then
    // both references before the closing brace.
    const std::string good =
        R"("NetworkASettings": "Ads/NetworkAParameters", "VideoAdsSettings": "Ads/VideoAdsParameters")";
    const Case cases[] = {
        {"NegativeCoolDown", R"({"type": "GeneralAdSettings", "AdCoolDown": -1, )" + good + "}", kNetworkA,
         "AdCoolDown"},
        {"HugeCoolDown", R"({"type": "GeneralAdSettings", "AdCoolDown": 1e9, )" + good + "}", kNetworkA, "AdCoolDown"},
        {"NoNetworkA", R"({"type": "GeneralAdSettings", "VideoAdsSettings": "Ads/VideoAdsParameters"})", kNetworkA,
         "NetworkASettings"},
        {"MissingFile", R"({"type": "GeneralAdSettings", "NetworkASettings": "Ads/Nowhere"})", kNetworkA,
         "Ads/Nowhere"},
        {"NotJson", "{ IsTestAds: yes", kNetworkA, "invalid JSON"},
        {"BadIdentifier", R"({"type": "GeneralAdSettings", )" + good + "}",
         R"({"type": "NetworkAParameters", "Keys": {"InterstitialAdId": "neta-pub-12/3"}})", "Keys.InterstitialAdId"},
        {"BadPoolSize", R"({"type": "GeneralAdSettings", )" + good + "}",
         R"({"type": "NetworkAParameters", "NativePoolSize": -4})", "NativePoolSize"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes the same three paths. Without dropping the cached resources, Load
        // could answer with what an earlier case left in the cache and not read the new text.
        resources->Clear();
        WriteSettings(c.general, c.networkA);
        const auto loaded = GeneralAdSettings::Load();
        EXPECT_EQ(loaded.settings, nullptr);
        // The resource cache logs a broken file's own errors; the result
        // names the settings file either way.
        EXPECT_NE(loaded.error.find("Ads/"), std::string::npos) << loaded.error;
        // A fault in the general file and one in a file it refers to may be reported in different
        // places, so either the error or the log may hold the text.
        EXPECT_TRUE(loaded.error.find(c.mentioned) != std::string::npos || log->Contains(c.mentioned)) << loaded.error;
        // The cool-down cases both look for "AdCoolDown". A message left over from the first would
        // let the second pass without reporting anything.
        log->Clear();
    }
}

TEST_F(GeneralAdSettingsTest, ShippedSettingsAreInTestModeWithPlaceholderIdentifiers)
{
    // From here on resources come from the shipped content folder and not from files the test
    // writes, so this test fails when the shipped settings are edited away from these values.
    resources->SetRoot(kContentDir / "Resources");
    const auto loaded = GeneralAdSettings::Load();
    ASSERT_NE(loaded.settings, nullptr) << loaded.error;
    EXPECT_TRUE(loaded.settings->IsTestAds());
    EXPECT_EQ(loaded.settings->AdCoolDown(), 5.0f);
    const NetworkAKeys& keys = loaded.settings->NetworkASettings()->Keys();
    EXPECT_FALSE(keys.InterstitialAdId.empty());
    // The shipped identifiers must be filled in and yet differ from the shared test keys, so a
    // mix-up of the two sets shows here.
    EXPECT_NE(keys, NetworkAKeys::TestKeys());
    EXPECT_NE(loaded.settings->NetworkCSettings(), nullptr);
}

TEST_F(GeneralAdSettingsTest, CommandLineModeOverridesTheSettings)
{
    // While isTestAds is unset, TestMode returns the value from the settings that it is given.
    // Once set, it wins in both directions: false turns a true into false, and true turns a false
    // into true.
    app::ads::AdsLaunchOptions options;
    EXPECT_TRUE(options.TestMode(true));
    EXPECT_FALSE(options.TestMode(false));
    options.isTestAds = false;
    EXPECT_FALSE(options.TestMode(true));
    options.isTestAds = true;
    EXPECT_TRUE(options.TestMode(false));
}

}  // namespace
