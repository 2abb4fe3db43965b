/*
 * Checks that --locale takes a tag such as pt-BR, and that malformed tags or a missing value are
 * usage errors naming the option.
 */
#include "engine/host/HostOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HostLocaleOptionTest, ALanguageTagIsTakenAndAnythingElseIsAUsageError)
{
    EXPECT_EQ(engine::ParseHostOptions({}).options.locale, "");
    EXPECT_EQ(engine::ParseHostOptions({"--locale", "pt-BR"}).options.locale, "pt-BR");
    // de_DE is refused where pt-BR passes, so the separator must be a hyphen.
    for (const std::string bad : {"", "e", "languagetag-de", "de_DE", "../de", "de-", "12"}) {
        const auto result = engine::ParseHostOptions({"--locale", bad});
        EXPECT_FALSE(result.IsOk()) << bad;
        EXPECT_NE(result.error.find("--locale"), std::string::npos) << result.error;
    }
    EXPECT_FALSE(engine::ParseHostOptions({"--locale"}).IsOk());
}

}  // namespace
