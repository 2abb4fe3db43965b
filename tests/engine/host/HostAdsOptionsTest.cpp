/*
 * Runs ad-related command lines through ParseHostOptions. Accepted lines are compared with the
 * expected profile and forced test mode; rejected ones must fail with an error that contains the
 * offending option.
 */
#include "engine/host/HostOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::ParseHostOptions;

TEST(HostAdsOptionsTest, AdsOptionsSetTheProfileAndTheForcedMode)
{
    struct Case {
        std::vector<std::string> args;
        std::string profile;
        // No value means that neither mode flag was given, which differs from false, the result of
        // --ads-production.
        std::optional<bool> testMode;
    };
    const Case cases[] = {
        {{}, "", std::nullopt},
        {{"--ads", "no-fill"}, "no-fill", std::nullopt},
        {{"--ads-test"}, "", true},
        {{"--ads-production", "--ads", "flaky"}, "flaky", false},
        {{"--ads-test", "--ads-test"}, "", true},
    };
    for (const Case& c : cases) {
        const auto result = ParseHostOptions(c.args);
        ASSERT_TRUE(result.IsOk()) << result.error;
        EXPECT_EQ(result.options.adsProfile, c.profile) << testing::PrintToString(c.args);
        EXPECT_EQ(result.options.adsTestMode, c.testMode) << testing::PrintToString(c.args);
    }
}

TEST(HostAdsOptionsTest, BadAdsOptionsAreUsageErrorsNamingTheOption)
{
    // The two mode flags exclude each other and the later one is blamed, while the test above
    // accepts the same flag twice. A path or a name with a space is refused as a profile.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--ads"}, "--ads"},
        {{"--ads", "../profiles"}, "--ads"},
        {{"--ads", "Normal Fill"}, "--ads"},
        {{"--ads-test", "--ads-production"}, "--ads-production"},
    };
    for (const auto& [args, mentioned] : cases) {
        const auto result = ParseHostOptions(args);
        EXPECT_FALSE(result.IsOk()) << testing::PrintToString(args);
        EXPECT_NE(result.error.find(mentioned), std::string::npos) << result.error;
    }
}

}  // namespace
