// The main page at window sizes and shapes from the smallest to 4K,
// portrait and landscape: the page keeps its portrait design, so every
// visible text lies on the screen and no two texts overlap.
#include "app/AppScriptCommands.h"
#include "app/AppTypes.h"
#include "engine/host/Host.h"
#include "engine/host/ScreenFit.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The name becomes the last part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct PortraitSizeCase {
    const char* name;
    int width;
    int height;
};

// A text with its rectangle on the screen. y is the lower edge and y + height the upper one, so y
// grows upwards.
struct PlacedText {
    std::string text;
    std::string path;
    double x, y, width, height;
};

// Walks the object tree depth first and appends each visible, non-empty text. A hidden object does
// not end the walk: its children are still visited and judged by their own flag. An object without
// a visible flag counts as hidden.
void CollectTexts(const nlohmann::json& object, std::vector<PlacedText>& texts)
{
    if (object.contains("text") && object.value("visible", false) && object.contains("screenRect") &&
        !object["text"].get<std::string>().empty()) {
        const nlohmann::json& rect = object["screenRect"];
        texts.push_back({object["text"], object["path"], rect["x"], rect["y"], rect["width"], rect["height"]});
    }
    if (object.contains("children")) {
        for (const nlohmann::json& child : object["children"]) {
            CollectTexts(child, texts);
        }
    }
}

// Width and height from a PNG's header.
std::pair<std::uint32_t, std::uint32_t> PngSize(const fs::path& file)
{
    // A PNG starts with an 8-byte signature, then the length and type of its first chunk, 4 bytes
    // each, so the width is at byte 16 and the height at byte 20. If the file is missing or too
    // short, the bytes not read stay zero and the size does not match.
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // PNG stores numbers with the highest byte first: 00 00 04 38 gives 4 * 256 + 56 = 1080.
    auto word = [&](int at) {
        return static_cast<std::uint32_t>(header[at]) << 24 | static_cast<std::uint32_t>(header[at + 1]) << 16 |
               static_cast<std::uint32_t>(header[at + 2]) << 8 | static_cast<std::uint32_t>(header[at + 3]);
    };
    return {word(16), word(20)};
}

class PortraitLayoutTest : public testing::TestWithParam<PortraitSizeCase> {
protected:
    // The order of these members matters: the later two are built from the folder, and they are
    // destroyed before it is deleted. Pointing XDG_STATE_HOME into it keeps the run away from the
    // user's own state.
    enginetest::TemporaryFolder temporary{"addonshelf-layout"};
    fs::path folder = temporary.Path();
    enginetest::ScopedEnvironment stateHome{"XDG_STATE_HOME", (folder / "state").string()};
};

TEST_P(PortraitLayoutTest, TheMainPageIsWholeAndNothingOverlaps)
{
    const PortraitSizeCase& size = GetParam();
    engine::HostHooks hooks;
    hooks.defaultScene = "Main";
    hooks.registerTypes = [] { app::RegisterAppTypes(); };
    hooks.registerCommands = [](engine::ScriptCommandTable& table) { app::RegisterAppScriptCommands(table); };
    // The temporary stream closes at the end of the statement, so the host reads a complete
    // script. The page is checked before the dump, so a run that stands on another page fails
    // there.
    std::ofstream(folder / "layout.script") << "wait 1.5\nexpect-page Main\ndump main.json\nscreenshot main.png\n";
    // Everything below reads what this run wrote, so a non-zero exit code ends the test.
    ASSERT_EQ(
        engine::RunHost({"--headless", "--size", std::to_string(size.width) + "x" + std::to_string(size.height),
                         "--script", (folder / "layout.script").string(), "--data-dir", (folder / "data").string()},
                        hooks),
        0);

    // The dump and the picture are held to the size ScreenFit gives for the window, not to the
    // window's own size.
    const engine::ScreenFit fit = engine::ScreenFit::For(size.width, size.height);
    const nlohmann::json dump = nlohmann::json::parse(std::ifstream(folder / "data" / "main.json"));
    ASSERT_EQ(dump["screen"]["width"], fit.width);
    ASSERT_EQ(dump["screen"]["height"], fit.height);
    EXPECT_EQ(PngSize(folder / "data" / "screenshots" / "main.png"),
              std::make_pair(static_cast<std::uint32_t>(fit.width), static_cast<std::uint32_t>(fit.height)));

    std::vector<PlacedText> texts;
    for (const nlohmann::json& root : dump["roots"]) {
        CollectTexts(root, texts);
    }
    // With no texts collected, the loops below would have nothing to check and would pass.
    ASSERT_GE(texts.size(), 3u) << "the title, the buttons and the footer";
    // One unit of tolerance, so that a rounded edge is not taken for a fault.
    const double slack = 1.0;
    for (const PlacedText& t : texts) {
        EXPECT_GE(t.x, -slack) << t.path << " '" << t.text << "' falls off the left";
        EXPECT_GE(t.y, -slack) << t.path << " '" << t.text << "' falls off the bottom";
        EXPECT_LE(t.x + t.width, fit.width + slack) << t.path << " '" << t.text << "' falls off the right";
        EXPECT_LE(t.y + t.height, fit.height + slack) << t.path << " '" << t.text << "' falls off the top";
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Starting at i + 1 compares each pair once and no text with itself.
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const PlacedText& a = texts[i];
            const PlacedText& b = texts[j];
            // Two texts overlap only if they share more than the slack on both axes. If one spans
            // x from 0 to 100 and the other starts at 99.5, then 99.5 + 1 is not below 100 and
            // they merely touch; a start at 98 gives 99 and counts on that axis.
            const bool overlaps = a.x + slack < b.x + b.width && b.x + slack < a.x + a.width &&
                                  a.y + slack < b.y + b.height && b.y + slack < a.y + a.height;
            EXPECT_FALSE(overlaps) << "'" << a.text << "' (" << a.path << ") overlaps '" << b.text << "' (" << b.path
                                   << ")";
        }
    }
}

// Covers windows smaller than, equal to and larger than the 1080 by 1920 design, and shapes that
// are taller, wider and square. The lambda takes the readable name from the case, so a failure
// names the window instead of an index.
INSTANTIATE_TEST_SUITE_P(
    Windows, PortraitLayoutTest,
    testing::Values(PortraitSizeCase{"Smallest", 320, 480}, PortraitSizeCase{"HalfDesign", 540, 960},
                    PortraitSizeCase{"Design", 1080, 1920}, PortraitSizeCase{"TallPhone", 1080, 2400},
                    PortraitSizeCase{"Landscape720", 1280, 720}, PortraitSizeCase{"Landscape1080", 1920, 1080},
                    PortraitSizeCase{"Landscape2160", 3840, 2160}, PortraitSizeCase{"OldMonitor", 800, 600},
                    PortraitSizeCase{"Square", 1000, 1000}),
    [](const testing::TestParamInfo<PortraitSizeCase>& param) { return std::string(param.param.name); });

}  // namespace
