/*
 * Checks what pressing the screenshot key reports to the user and to the log. ScreenshotKey::Press
 * receives a folder, a time and a drawing callback; it picks the file path, lets the callback
 * write the picture and returns the path, or nothing on failure. The cases cover success, a
 * failing callback and a folder that cannot be made.
 */
#include "support/EngineFixture.h"
#include "support/TemporaryFolder.h"

#include "engine/host/ScreenshotKey.h"
#include "engine/ui/Notice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

namespace {

using engine::Notice;
using engine::ScreenshotKey;

class ScreenshotKeyTest : public enginetest::EngineFixture {
protected:
    enginetest::TemporaryFolder temporary;
};

struct ScreenshotCase {
    const char* name;
    // The screenshots folder is a file, or the drawing fails.
    bool isFolderAFile;
    // Makes the callback return false with an error text, which has to reach the log but not the
    // notice.
    bool isDrawingFailing;
    const char* notice;
    const char* logged;
};

// Adds the parameter interface to the existing fixture, since TestWithParam would bring in a
// second testing::Test base.
class ScreenshotKeyCases : public ScreenshotKeyTest, public testing::WithParamInterface<ScreenshotCase> {};

TEST_P(ScreenshotKeyCases, TheKeyTellsTheUserWhetherThePictureWasSaved)
{
    const ScreenshotCase& c = GetParam();
    const std::filesystem::path folder = temporary.Path() / "screenshots";
    if (c.isFolderAFile) {
        // A regular file already holding the folder's name prevents a directory from being created
        // there.
        std::ofstream(folder) << "in the way";
    }
    // 2026-03-04 05:06:07 local time.
    std::tm local{};
    local.tm_year = 126;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 7;
    // A negative value lets mktime work out whether daylight saving applies. The time is built
    // from local fields, so the file name expects 050607 in whatever zone the test runs.
    local.tm_isdst = -1;
    const auto now = std::chrono::system_clock::from_time_t(std::mktime(&local));
    std::filesystem::path drawn;
    const auto saved = ScreenshotKey::Press(folder, now, [&](const std::filesystem::path& file, std::string& error) {
        // Records the path handed to the callback, to be compared later with the one Press
        // returns.
        drawn = file;
        if (c.isDrawingFailing) {
            error = "the renderer lost its device";
            return false;
        }
        std::ofstream(file) << "png";
        return true;
    });
    EXPECT_EQ(Notice::Showing(), c.notice);
    EXPECT_TRUE(log->Contains(c.logged)) << c.logged;
    if (c.isFolderAFile || c.isDrawingFailing) {
        EXPECT_EQ(saved, std::nullopt);
    } else {
        // Stops here if there is no path, because the checks below dereference it.
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(*saved, folder / "screenshot-20260304-050607.png");
        EXPECT_EQ(drawn, *saved);
        EXPECT_TRUE(std::filesystem::is_regular_file(*saved));
        EXPECT_TRUE(log->Contains("saved screenshot " + saved->string()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenshotKeyCases,
    testing::Values(ScreenshotCase{"Saved", false, false, "Screenshot saved", "saved screenshot"},
                    ScreenshotCase{"DrawingFails", false, true, "The screenshot could not be saved.",
                                   "screenshot failed: the renderer lost its device"},
                    ScreenshotCase{"FolderIsAFile", true, false, "The screenshot could not be saved.",
                                   "screenshot failed: cannot make the folder"}),
    [](const testing::TestParamInfo<ScreenshotCase>& test) { return std::string(test.param.name); });

}  // namespace
