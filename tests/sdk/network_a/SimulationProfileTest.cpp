// The simulation profiles of the stand-in ad network: the shipped file and
// the errors bad data gets.
#include "sdk/network_a/SimulationProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using sdk::network_a::ParseSimulationProfiles;

// The list of names is exact: a profile added to, renamed in or removed from the shipped file has
// to be changed here too.
TEST(SimulationProfileTest, TheShippedFileHasEveryProfileTheRunsName)
{
    const auto load = sdk::network_a::LoadSimulationProfiles(std::string(ADDONSHELF_CONTENT_DIR) +
                                                             "/Resources/Simulation/AdNetworks.json");
    // Comparing with an empty string, rather than testing for emptiness, prints the loader's
    // message when the file is bad.
    ASSERT_EQ(load.error, "");
    std::vector<std::string> names;
    for (const auto& profile : load.profiles) {
        names.push_back(profile.name);
    }
    // Sorting makes the comparison independent of the order the loader returns, so the expected
    // names must be kept in alphabetical order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"consent-required", "consent-update-failing", "flaky", "form-failing",
                                               "no-fill", "normal", "offline", "slow"}));
    // Different seeds, so that the profiles do not answer alike.
    std::vector<std::uint32_t> seeds;
    for (const auto& profile : load.profiles) {
        seeds.push_back(profile.seed);
    }
    // adjacent_find sees only neighbours, so equal seeds must first be brought together: 3, 7, 3
    // becomes 3, 3, 7 and the pair is found. A result of end() means that all seeds differ.
    std::sort(seeds.begin(), seeds.end());
    EXPECT_EQ(std::adjacent_find(seeds.begin(), seeds.end()), seeds.end());
}

TEST(SimulationProfileTest, BadFieldsAreNamedWithTheFileAndTheProfile)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // Most cases break a single field, but two depend on several. A minimum of 2 and a maximum of
    // 1 are wrong only as a pair, and a fillWeight of 0 is refused because the weights left out
    // count as 0 too.
    const Case cases[] = {
        {R"({"profiles": {"p": {"seed": -1}}})", "ads.json: profiles.p.seed wants a whole number from 0 to 4294967295"},
        {R"({"profiles": {"p": {"loadMinSeconds": "soon"}}})", "ads.json: profiles.p.loadMinSeconds wants a number"},
        {R"({"profiles": {"p": {"showFailureChance": 1.5}}})",
         "ads.json: profiles.p.showFailureChance is 1.5, outside 0 to 1"},
        {R"({"profiles": {"p": {"fillRate": 1}}})", "ads.json: profiles.p.fillRate is not a field of a profile"},
        {R"({"profiles": {"p": {"isConsentRequired": 1}}})",
         "ads.json: profiles.p.isConsentRequired wants true or false"},
        {R"({"profiles": {"p": {"loadMinSeconds": 2, "loadMaxSeconds": 1}}})",
         "ads.json: profiles.p.loadMaxSeconds is less than loadMinSeconds"},
        {R"({"profiles": {"p": {"fillWeight": 0}}})",
         "ads.json: profiles.p.fillWeight and the other weights are all 0"},
        {R"({"profiles": {"p": {"bannerRefreshSeconds": 0.5}}})",
         "ads.json: profiles.p.bannerRefreshSeconds is less than a second"},
        {R"({"profile": {}})", "ads.json: wants an object with \"profiles\", an object of named profiles"},
        {R"({"profiles": {"p": 3}})", "ads.json: profiles.p wants an object of fields"},
    };
    for (const Case& c : cases) {
        // The text is parsed directly and no file is opened; "ads.json" is only the label that the
        // messages begin with.
        const auto load = ParseSimulationProfiles(c.text, "ads.json");
        EXPECT_EQ(load.error, c.error) << c.text;
        // An error must leave the result empty, so a caller never gets part of a file's profiles.
        EXPECT_TRUE(load.profiles.empty()) << c.text;
    }
}

TEST(SimulationProfileTest, AnUnknownProfileNamesTheOnesThereAre)
{
    const auto lookup = sdk::network_a::FindSimulationProfile(
        std::string(ADDONSHELF_CONTENT_DIR) + "/Resources/Simulation/AdNetworks.json", "sometimes");
    // The match stops after the first name in the list, so profiles that sort after it can change
    // without breaking this test.
    EXPECT_NE(lookup.error.find("no ad simulation profile \"sometimes\" (there are: consent-required,"),
              std::string::npos)
        << lookup.error;
}

}  // namespace
