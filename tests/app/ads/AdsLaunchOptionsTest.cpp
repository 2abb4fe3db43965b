// The --ads profile is checked against the profiles files before anything
// starts: a name network A does not know, or a profiles file that does not
// read, stops the program with status 2 and one line naming the file and
// the profiles it has.
#include "app/ads/AdsLaunchOptions.h"
#include "engine/host/Host.h"
#include "engine/host/HostOptions.h"
#include "support/ContentDir.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using app::ads::AdsLaunchOptions;

using enginetest::kContentDir;

// One row of the table below. The name becomes the last part of the test's name, so it has to be
// unique in the table and made of letters and digits.
struct ProfileCase {
    const char* name;
    const char* profile;
    // Empty: accepted. Otherwise every part must be in the error line.
    std::vector<std::string> errorParts;
};

class AdsProfileCheckTest : public testing::TestWithParam<ProfileCase> {};

TEST_P(AdsProfileCheckTest, TheShippedProfilesFilesDecide)
{
    const ProfileCase& c = GetParam();
    // An empty string is the check's word for "accepted"; a refused profile comes back as the text
    // of the error.
    const std::string error = AdsLaunchOptions::CheckProfile(kContentDir, c.profile);
    if (c.errorParts.empty()) {
        EXPECT_EQ(error, "");
        return;
    }
    // The returned text holds no line break at all, not even at its end; the one at the end of the
    // printed line appears only in the host's output, as the last test shows.
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    for (const std::string& part : c.errorParts) {
        EXPECT_NE(error.find(part), std::string::npos) << "'" << part << "' missing from: " << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, AdsProfileCheckTest,
    testing::Values(ProfileCase{"NoProfileGiven", "", {}}, ProfileCase{"BothNetworksKnowIt", "flaky", {}},
                    ProfileCase{"OnlyNetworkAKnowsIt", "consent-required", {}},
                    ProfileCase{"Unknown",
                                "no-such-profile",
                                {"--ads no-such-profile", "AdNetworks.json", "\"no-such-profile\"", "normal", "no-fill",
                                 "offline", "flaky", "slow", "consent-required", "form-failing"}}),
    [](const testing::TestParamInfo<ProfileCase>& param) { return std::string(param.param.name); });

// A content folder of our own whose profiles files can be broken.
class AdsProfileFilesTest : public testing::Test {
protected:
    // The members below are already built when this body runs, so content has its path. The
    // folders come first because copy_file does not create the ones missing from its target path.
    AdsProfileFilesTest()
    {
        fs::create_directories(content / "Resources" / "Simulation");
        fs::create_directories(content / "Simulation");
        fs::copy_file(kContentDir / "Resources" / "Simulation" / "AdNetworks.json", NetworkAFile());
        fs::copy_file(kContentDir / "Simulation" / "NetworkB.json", NetworkBFile());
    }
    fs::path NetworkAFile() const { return content / "Resources" / "Simulation" / "AdNetworks.json"; }
    fs::path NetworkBFile() const { return content / "Simulation" / "NetworkB.json"; }

    // Must stay above content, whose initialiser asks it for its path; members are built in the
    // order they are declared.
    enginetest::TemporaryFolder temporary{"addonshelf-ads-profiles"};
    fs::path content = temporary.Path() / "content";
};

TEST_F(AdsProfileFilesTest, AProfilesFileThatDoesNotReadIsNamed)
{
    // The untouched copies pass, so the errors further down come from the damage done to them and
    // not from the copying.
    EXPECT_EQ(AdsLaunchOptions::CheckProfile(content, "normal"), "");

    // The unnamed stream is closed at the end of this statement, so the cut-off JSON is on disk
    // before the check reads it.
    std::ofstream(NetworkBFile(), std::ios::trunc) << "{\"profiles\": ";
    std::string error = AdsLaunchOptions::CheckProfile(content, "normal");
    EXPECT_NE(error.find(NetworkBFile().string()), std::string::npos) << error;

    // Network B's file is made whole again first, so that only network A's is at fault in the
    // second half. Without overwrite_existing the copy would throw, as the target exists.
    fs::copy_file(kContentDir / "Simulation" / "NetworkB.json", NetworkBFile(), fs::copy_options::overwrite_existing);
    fs::remove(NetworkAFile());
    error = AdsLaunchOptions::CheckProfile(content, "normal");
    EXPECT_NE(error.find(NetworkAFile().string()), std::string::npos) << error;
}

TEST_F(AdsProfileFilesTest, TheProgramStopsWithStatusTwoAndOneLineBeforeAnythingRuns)
{
    enginetest::ScopedEnvironment stateHome{"XDG_STATE_HOME", (temporary.Path() / "state").string()};
    engine::HostHooks hooks;
    hooks.defaultScene = "Main";
    bool isStarted = false;
    hooks.onOptions = [&](const engine::HostOptions&) { isStarted = true; };
    hooks.checkOptions = [](const engine::HostOptions& options) {
        return AdsLaunchOptions::CheckProfile(options.contentDir, options.adsProfile);
    };
    const fs::path data = temporary.Path() / "data";
    testing::internal::CaptureStderr();
    const int status = engine::RunHost(
        {"--headless", "--ads", "no-such-profile", "--content", content.string(), "--data-dir", data.string()}, hooks);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(isStarted) << "the run stops before the app is handed its options";
    // rfind with position 0 can match only at the start, so this asks whether the output begins
    // with the text.
    EXPECT_EQ(printed.rfind("addonshelf: --ads no-such-profile: " + NetworkAFile().string(), 0), 0u) << printed;
    EXPECT_NE(printed.find("(there are: consent-required, consent-update-failing, flaky"), std::string::npos)
        << printed;
    // Needed for the next check: with empty output, find gives npos and size() - 1 wraps round to
    // the same value, so the two would compare equal and the test would pass.
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "one line: " << printed;
}

}  // namespace
