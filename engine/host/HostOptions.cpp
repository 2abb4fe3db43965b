#include "engine/host/HostOptions.h"

#include "engine/localization/Locale.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#ifndef ADDONSHELF_SOURCE_CONTENT_DIR
#define ADDONSHELF_SOURCE_CONTENT_DIR ""
#endif

namespace engine {
namespace {

// Bounds of the numeric options.
constexpr int kMaxSide = 16384;
constexpr double kMinStep = 1.0e-4;

template <class T>
bool ParseNumber(std::string_view text, T& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc{} && ptr == end;
}

// Splits "a<sep>b<sep>..." into exactly `count` numbers.
template <class T>
bool ParseList(std::string_view text, char separator, std::size_t count, std::vector<T>& values)
{
    values.clear();
    while (true) {
        const std::size_t at = text.find(separator);
        T value{};
        if (!ParseNumber(text.substr(0, at), value)) {
            return false;
        }
        values.push_back(value);
        if (at == std::string_view::npos) {
            break;
        }
        text.remove_prefix(at + 1);
    }
    return values.size() == count;
}

}  // namespace

std::string HostUsage()
{
    return "usage: addonshelf [options]\n"
           "  --headless            run without a window on the simulated clock\n"
           "  --script FILE         run an end-to-end script, then exit with its result\n"
           "  --demo                run the demo tour, saving a screenshot at each stop\n"
           "  --scene NAME          the scene to run (a file under content/Scenes/)\n"
           "  --size WxH            screen size in pixels (default 1080x1920)\n"
           "  --safe-area X,Y,W,H   safe area in pixels, origin at the bottom left\n"
           "  --content DIR         the content folder\n"
           "  --data-dir DIR        the app's data folder (logs, screenshots, saved state)\n"
           "  --step SECONDS        simulated frame step (default 1/60)\n"
           "  --ads PROFILE         the ad networks' simulation profile (normal, no-fill, ...)\n"
           "  --ads-test            show test ads, whatever the app's settings say\n"
           "  --ads-production      use the production ad identifiers of the settings\n"
           "  --locale CODE         start in this language (a tag such as en or de)\n"
           "  --help                show this text\n"
           "  --version             show the version\n";
}

HostOptionsResult ParseHostOptions(const std::vector<std::string>& args)
{
    HostOptionsResult result;
    HostOptions& options = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Options with a value take the next argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                result.error = fmt::format("option {} needs a value", arg);
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            options.isHeadless = true;
        } else if (arg == "--demo") {
            options.isDemo = true;
        } else if (arg == "--help" || arg == "-h") {
            options.wantsHelp = true;
        } else if (arg == "--version") {
            options.wantsVersion = true;
        } else if (arg == "--script") {
            if (!value(text)) {
                return result;
            }
            options.script = text;
        } else if (arg == "--scene") {
            if (!value(text)) {
                return result;
            }
            if (text.empty() || text.find_first_of("/\\") != std::string::npos || text == "..") {
                result.error = fmt::format("--scene wants a scene name, not '{}'", text);
                return result;
            }
            options.scene = text;
        } else if (arg == "--ads") {
            if (!value(text)) {
                return result;
            }
            if (text.empty() || text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != std::string::npos) {
                result.error =
                    fmt::format("--ads wants a profile name (lower-case letters, digits, '-'), not '{}'", text);
                return result;
            }
            options.adsProfile = text;
        } else if (arg == "--ads-test" || arg == "--ads-production") {
            const bool isTest = arg == "--ads-test";
            if (options.adsTestMode && *options.adsTestMode != isTest) {
                result.error = "--ads-test and --ads-production cannot be combined";
                return result;
            }
            options.adsTestMode = isTest;
        } else if (arg == "--content") {
            if (!value(text)) {
                return result;
            }
            options.contentDir = text;
        } else if (arg == "--data-dir") {
            if (!value(text)) {
                return result;
            }
            options.dataDir = text;
        } else if (arg == "--size") {
            if (!value(text)) {
                return result;
            }
            std::vector<int> size;
            if (!ParseList(text, 'x', 2, size) || size[0] <= 0 || size[1] <= 0 || size[0] > kMaxSide ||
                size[1] > kMaxSide) {
                result.error = fmt::format("--size wants WIDTHxHEIGHT in pixels (1 to {}), not '{}'", kMaxSide, text);
                return result;
            }
            options.width = size[0];
            options.height = size[1];
            options.hasSize = true;
        } else if (arg == "--safe-area") {
            if (!value(text)) {
                return result;
            }
            std::vector<float> area;
            // "nan" and "inf" parse as numbers; every part must be finite and
            // within a screen's reach.
            const auto isInRange = [](float v) {
                return std::isfinite(v) && std::fabs(v) <= static_cast<float>(kMaxSide);
            };
            if (!ParseList(text, ',', 4, area) || !std::all_of(area.begin(), area.end(), isInRange) ||
                !(area[2] > 0.0f) || !(area[3] > 0.0f)) {
                result.error =
                    fmt::format("--safe-area wants X,Y,WIDTH,HEIGHT in pixels (at most {}), not '{}'", kMaxSide, text);
                return result;
            }
            options.safeArea = Rect{area[0], area[1], area[2], area[3]};
        } else if (arg == "--step") {
            if (!value(text)) {
                return result;
            }
            double step = 0.0;
            // A step too small for the clock to move would make waits endless.
            if (!ParseNumber(text, step) || !(step >= kMinStep) || step > 1.0) {
                result.error = fmt::format("--step wants seconds between {} and 1, not '{}'", kMinStep, text);
                return result;
            }
            options.step = step;
        } else if (arg == "--locale") {
            if (!value(text)) {
                return result;
            }
            if (!IsValidLocaleCode(text)) {
                result.error = fmt::format("--locale wants a language tag such as en or pt-BR, not '{}'", text);
                return result;
            }
            options.locale = text;
        } else {
            result.error = fmt::format("unknown option '{}'", arg);
            return result;
        }
    }
    if (options.isDemo && !options.script.empty()) {
        result.error = "--demo and --script cannot be combined";
    }
    return result;
}

void ResolveFolders(HostOptions& options, const std::filesystem::path& executable)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (options.contentDir.empty()) {
        const fs::path installed = executable.parent_path() / ".." / "share" / "addonshelf" / "content";
        if (!executable.empty() && fs::is_directory(installed, ec)) {
            options.contentDir = fs::weakly_canonical(installed, ec);
        } else {
            options.contentDir = ADDONSHELF_SOURCE_CONTENT_DIR;
        }
    }
    if (options.dataDir.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg != nullptr && *xdg != '\0') {
            options.dataDir = fs::path(xdg) / "addonshelf";
        } else if (home != nullptr && *home != '\0') {
            options.dataDir = fs::path(home) / ".local" / "share" / "addonshelf";
        } else {
            options.dataDir = fs::temp_directory_path(ec) / "addonshelf";
        }
    }
}

}  // namespace engine
