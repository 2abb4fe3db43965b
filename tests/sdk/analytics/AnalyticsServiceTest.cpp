/*
 * Checks the error log that the analytics service keeps as one JSON object per line. The fixture
 * points the persistent data path at a temporary folder, the tests report through the shared
 * service, and Reports reads the file back. That service and the path outlive a single test, so
 * the destructor puts back the default size limit and clears the path.
 */
#include "engine/platform/Paths.h"
#include "sdk/analytics/AnalyticsService.h"
#include "support/EngineFixture.h"
#include "support/FileHelpers.h"
#include "support/TemporaryFolder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sdk::analytics::AnalyticsService;

class AnalyticsServiceTest : public enginetest::EngineFixture {
protected:
    AnalyticsServiceTest() { engine::Paths::SetPersistentDataPath(folder.Path()); }
    ~AnalyticsServiceTest() override
    {
        AnalyticsService::Shared().SetMaxFileBytes(AnalyticsService::DefaultMaxFileBytes);
        engine::Paths::SetPersistentDataPath({});
    }

    // A line cut short makes the parser throw, so reading a file also proves that its lines are
    // whole. A missing file gives an empty list.
    static std::vector<nlohmann::json> Reports(const fs::path& file)
    {
        std::vector<nlohmann::json> reports;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            reports.push_back(nlohmann::json::parse(line));
        }
        return reports;
    }

    // Must stay declared above `file`, whose initializer uses it.
    enginetest::TemporaryFolder folder;
    fs::path file = folder / std::string(AnalyticsService::FileName);
};

TEST_F(AnalyticsServiceTest, TheFileRollsOverAtItsLimitKeepingOneOldFileOfWholeLines)
{
    // The condition field alone takes at least 30 bytes a line, so 200 reports exceed 6000 bytes.
    // Two files of 2000 can't hold them, and older reports have to be dropped.
    AnalyticsService::Shared().SetMaxFileBytes(2000);
    for (int i = 0; i < 200; ++i) {
        AnalyticsService::Shared().ReportError("consent failed " + std::to_string(i), "a trace");
    }
    const fs::path old = file.string() + ".1";
    ASSERT_TRUE(fs::exists(old));
    EXPECT_LE(fs::file_size(file), 2000u);
    EXPECT_LE(fs::file_size(old), 2000u);
    const auto recent = Reports(file);
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.back()["condition"], "consent failed 199");
    EXPECT_FALSE(Reports(old).empty());
    EXPECT_EQ(enginetest::ListTree(folder.Path()).size(), 2u);
}

TEST_F(AnalyticsServiceTest, AHugeReportIsCutAndALinkInTheFilesPlaceIsNotFollowed)
{
    AnalyticsService::Shared().ReportUnhandledException(std::string(1024 * 1024, 'x'));
    const auto reports = Reports(file);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_LE(reports[0]["message"].get<std::string>().size(), AnalyticsService::MaxTextBytes + 3);

    // The first report created this file, and create_symlink fails if the name is already taken.
    fs::remove(file);
    enginetest::WriteFile(folder / "victim.txt", "keep me");
    fs::create_symlink(folder / "victim.txt", file);
    AnalyticsService::Shared().ReportError("consent failed", "a trace");
    EXPECT_EQ(enginetest::ReadFile(folder / "victim.txt"), "keep me");
    EXPECT_TRUE(log->Contains("analytics: cannot write to " + file.string()));
}

}  // namespace
