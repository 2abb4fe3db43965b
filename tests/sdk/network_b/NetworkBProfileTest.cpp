/*
 * Reads simulation profiles from JSON, both from the file in the content directory and from text
 * given in the test, and checks the values or the error that come back. A read yields a result
 * with an optional profile and an error string, and the tests look at the profile first, printing
 * the error when it is absent. The content file is listed first and then read once per listed
 * name, so a profile that can be listed but not parsed fails too. Bad input goes through one
 * parameterized test whose cases pair a JSON text with the exact message it must produce.
 */
#include "sdk/network_b/NetworkBProfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using sdk::network_b::NetworkBProfile;
using sdk::network_b::PlacementKind;

// The directory comes from a macro set by the build, so the test finds the file whatever directory
// it is started from.
const std::filesystem::path kShippedFile =
    std::filesystem::path(ADDONSHELF_CONTENT_DIR) / sdk::network_b::kNetworkBProfileFile;

// The names are compared as a vector, so their alphabetical order counts as well as their number.
// A placement missing from a profile makes at() throw, which GoogleTest reports as a failure of
// this test.
TEST(NetworkBProfile, TheShippedFileHoldsTheFiveProfilesAndTheAppsPlacements)
{
    std::string error;
    const auto names = sdk::network_b::ListNetworkBProfiles(kShippedFile, error);
    // Without a readable list the loop below would have nothing to check, so an error stops the
    // test here.
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(names, (std::vector<std::string>{"flaky", "no-fill", "normal", "offline", "slow"}));
    for (const std::string& name : names) {
        const auto result = sdk::network_b::ReadNetworkBProfile(kShippedFile, name);
        ASSERT_TRUE(result.profile) << result.error;
        EXPECT_EQ(result.profile->name, name);
        EXPECT_EQ(result.profile->placements.at("Banner_Android").kind, PlacementKind::Banner);
        EXPECT_TRUE(result.profile->placements.at("Interstitial_Android").skipAfter.has_value());
        EXPECT_FALSE(result.profile->placements.at("Rewarded_Android").skipAfter.has_value());
    }
    const auto offline = sdk::network_b::ReadNetworkBProfile(kShippedFile, "offline");
    EXPECT_TRUE(offline.profile->isOffline);
    const auto noFill = sdk::network_b::ReadNetworkBProfile(kShippedFile, "no-fill");
    EXPECT_EQ(noFill.profile->noFill, 1.0);
}

// Only the seed is given. The expected latency comes from a default-constructed NetworkBProfile
// and the placement count from DefaultPlacements(), so a changed default needs no edit here.
TEST(NetworkBProfile, FieldsLeftOutKeepTheirDefaults)
{
    const auto result =
        sdk::network_b::ParseNetworkBProfile(R"({"profiles": {"quiet": {"seed": 3}}})", "test.json", "quiet");
    ASSERT_TRUE(result.profile) << result.error;
    const NetworkBProfile defaults;
    EXPECT_EQ(result.profile->seed, 3u);
    EXPECT_EQ(result.profile->loadLatency, defaults.loadLatency);
    EXPECT_EQ(result.profile->placements.size(), NetworkBProfile::DefaultPlacements().size());
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct BadFileCase {
    std::string name;
    std::string text;
    std::string expected;
};

class NetworkBBadProfileTest : public testing::TestWithParam<BadFileCase> {};

// The text is parsed directly and the path serves only as the label in the message, so no file is
// opened. The profile asked for is always "p", which is why the MissingProfile case defines just
// "a" and "b". The whole message is compared: rewording one in the parser means editing its case
// here.
TEST_P(NetworkBBadProfileTest, BadDataIsRefusedWithAMessageNamingFileProfileAndField)
{
    const auto result = sdk::network_b::ParseNetworkBProfile(GetParam().text, "Simulation/NetworkB.json", "p");
    EXPECT_FALSE(result.profile);
    EXPECT_EQ(result.error, GetParam().expected);
}

// MisspeltField differs from a real field only in case, "nofill" against "noFill", so names are
// matched exactly and a typo is refused instead of leaving the default in force. In the two
// placement cases profile "p" is empty and valid, so a bad placement alone is enough to refuse the
// file.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkBBadProfileTest,
    testing::Values(
        BadFileCase{"ChanceAboveOne", R"({"profiles": {"p": {"noFill": 1.5}}})",
                    R"(Simulation/NetworkB.json: profile "p": field "noFill" must be a number from 0 to 1, not 1.5)"},
        BadFileCase{
            "NegativeLatency", R"({"profiles": {"p": {"loadLatency": -1}}})",
            R"(Simulation/NetworkB.json: profile "p": field "loadLatency" must be a number from 0 to 600, not -1)"},
        BadFileCase{"TextForAFlag", R"({"profiles": {"p": {"offline": "yes"}}})",
                    R"(Simulation/NetworkB.json: profile "p": field "offline" must be true or false, not "yes")"},
        BadFileCase{
            "FractionalSeed", R"({"profiles": {"p": {"seed": 1.5}}})",
            R"(Simulation/NetworkB.json: profile "p": field "seed" must be a whole number from 0 to 4294967295, not 1.5)"},
        BadFileCase{"MisspeltField", R"({"profiles": {"p": {"nofill": 0.5}}})",
                    R"(Simulation/NetworkB.json: profile "p": unknown field "nofill")"},
        BadFileCase{
            "ShortRefresh", R"({"profiles": {"p": {"bannerRefresh": 0.2}}})",
            R"(Simulation/NetworkB.json: profile "p": field "bannerRefresh" must be 0 (never) or at least 1 second, not 0.2)"},
        BadFileCase{"MissingProfile", R"({"profiles": {"a": {}, "b": {}}})",
                    R"(Simulation/NetworkB.json: no profile "p" (the file has: a, b))"},
        BadFileCase{"NoProfiles", R"({"placements": {"X": {}}})",
                    R"(Simulation/NetworkB.json: "profiles" must be an object with at least one profile)"},
        BadFileCase{
            "UnknownKind", R"({"placements": {"X": {"kind": "audio"}}, "profiles": {"p": {}}})",
            R"(Simulation/NetworkB.json: placement "X": field "kind" must be "video" or "banner", not "audio")"},
        BadFileCase{
            "ZeroDuration", R"({"placements": {"X": {"duration": 0}}, "profiles": {"p": {}}})",
            R"(Simulation/NetworkB.json: placement "X": field "duration" must be a number from 0.5 to 600, not 0)"},
        BadFileCase{"NotAnObject", R"([1, 2])",
                    R"(Simulation/NetworkB.json: the file must hold an object with "placements" and "profiles")"}),
    [](const testing::TestParamInfo<BadFileCase>& testCase) { return testCase.param.name; });

TEST(NetworkBProfile, BrokenJsonAndMissingFilesAreReportedWithTheirName)
{
    const auto broken = sdk::network_b::ParseNetworkBProfile(R"({"profiles": )", "NetworkB.json", "p");
    EXPECT_FALSE(broken.profile);
    // rfind with start position 0 matches only at the beginning, so the message must open with
    // this text while the parser's own detail after it stays free.
    EXPECT_EQ(broken.error.rfind("NetworkB.json: invalid JSON", 0), 0u) << broken.error;
    const auto missing = sdk::network_b::ReadNetworkBProfile("/nonexistent/NetworkB.json", "normal");
    EXPECT_FALSE(missing.profile);
    EXPECT_NE(missing.error.find("/nonexistent/NetworkB.json"), std::string::npos) << missing.error;
}

}  // namespace
