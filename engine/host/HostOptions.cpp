/*
 * Turns command-line arguments into a HostOptions and afterwards fills in the folders that were
 * not given. ParseHostOptions splits the arguments into names and values and hands them one at a
 * time to Parser, which checks a value before storing it; the first error ends the parsing. Finish
 * then compares options with one another, once their order no longer matters. ResolveFolders is a
 * separate, later step that takes an empty path to mean "not given", which is why an explicitly
 * empty path is refused during parsing.
 */
#include "engine/host/HostOptions.h"

#include "engine/localization/Locale.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

#ifndef ADDONSHELF_SOURCE_CONTENT_DIR
#define ADDONSHELF_SOURCE_CONTENT_DIR ""
#endif

namespace engine {
namespace {

// Accepts the text only when the whole of it is a number. from_chars stops at the first character
// it cannot use, so "12px" yields 12 with ptr at the "p" and fails the ptr == end test. Empty
// text, a leading space and a number too large for T fail through ec.
template <class T>
bool ParseNumber(std::string_view text, T& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc{} && ptr == end;
}

// Splits "a<sep>b<sep>..." into exactly `count` numbers.
template <class T>
bool ParseList(std::string_view text, char separator, std::size_t count, std::vector<T>& values)
{
    values.clear();
    while (true) {
        // With "1080x1920" the first pass reads 1080 and cuts off "1080x"; the second finds no
        // separator, reads 1920 and ends the loop. In "1080x" the piece after the separator is
        // empty, which ParseNumber refuses.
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
    // The count is compared after the whole text is read, so too few and too many numbers both
    // fail. On failure `values` may still hold the numbers read so far.
    return values.size() == count;
}

// Without dots or slashes a name stays a single path component. The character ranges are spelled
// out, so the answer does not depend on the C locale as isalnum's would.
bool IsSceneName(std::string_view text)
{
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        const bool isWordChar =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!isWordChar) {
            return false;
        }
    }
    return true;
}

// ParseHostOptions asks this to decide whether the next argument belongs to the option, and
// Parser::Option asks it to tell unknown names from known ones. A new option with a value needs an
// entry here as well as a branch in Option; without the entry it is reported as unknown.
bool TakesValue(std::string_view name)
{
    return name == "--script" || name == "--scene" || name == "--size" || name == "--safe-area" ||
           name == "--content" || name == "--data-dir" || name == "--step" || name == "--ads" || name == "--locale" ||
           name == "--text-scale" || name == "--catalogue";
}

// Writes straight into the caller's result through references, so that result must outlive the
// parser. Methods that check a value return true after storing it, or return Fail(...), which
// records the message and gives false in one expression. An option given twice with good values
// keeps the last one, apart from the two ads modes, which may not disagree.
class Parser {
public:
    explicit Parser(HostOptionsResult& result) : _result(result), _options(result.options) {}

    // False once an error is set.
    bool Option(std::string_view name, const std::optional<std::string>& value)
    {
        if (name == "--ads-test" || name == "--ads-production") {
            if (value) {
                return Fail(fmt::format("option {} takes no value", name));
            }
            const bool isTest = name == "--ads-test";
            // The optional tells "not given yet" from false, so repeating the same flag passes
            // while the opposite flag fails, whichever came first.
            if (_options.adsTestMode && *_options.adsTestMode != isTest) {
                return Fail("--ads-test and --ads-production cannot be combined");
            }
            _options.adsTestMode = isTest;
            return true;
        }
        if (name == "--reduce-motion") {
            if (value) {
                return Fail(fmt::format("option {} takes no value", name));
            }
            _options.isReducedMotion = true;
            return true;
        }
        // These flags are only recorded. Parsing goes on after --help or --version, so a bad
        // argument later on the line still gives an error.
        if (name == "--headless" || name == "--demo" || name == "--help" || name == "-h" || name == "--version") {
            if (value) {
                return Fail(fmt::format("option {} takes no value", name));
            }
            if (name == "--headless") {
                _options.isHeadless = true;
            } else if (name == "--demo") {
                _options.isDemo = true;
            } else if (name == "--version") {
                _options.wantsVersion = true;
            } else {
                _options.wantsHelp = true;
            }
            return true;
        }
        if (!TakesValue(name)) {
            return Fail(fmt::format("unknown option '{}'", name));
        }
        // The value is absent when the option was the last argument. An empty value, as in
        // "--script=", is present and gets past this test, so it is left to the checks of the
        // single options.
        if (!value) {
            return Fail(fmt::format("option {} needs a value", name));
        }
        const std::string& text = *value;
        if (name == "--script") {
            return Path(name, text, _options.script);
        }
        if (name == "--content") {
            return Path(name, text, _options.contentDir);
        }
        if (name == "--data-dir") {
            return Path(name, text, _options.dataDir);
        }
        if (name == "--scene") {
            return Scene(text);
        }
        if (name == "--size") {
            return Size(text);
        }
        if (name == "--safe-area") {
            return SafeArea(text);
        }
        if (name == "--step") {
            return Step(text);
        }
        if (name == "--ads") {
            // The empty test is needed because find_first_not_of finds nothing wrong in an empty
            // text.
            if (text.empty() || text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != std::string::npos) {
                return Fail(
                    fmt::format("--ads wants a profile name (lower-case letters, digits, '-'), not '{}'", text));
            }
            _options.adsProfile = text;
            return true;
        }
        if (name == "--text-scale") {
            return TextScalePercent(text);
        }
        if (name == "--locale") {
            if (!IsValidLocaleCode(text)) {
                return Fail(fmt::format("--locale wants a language tag such as en or pt-BR, not '{}'", text));
            }
            _options.locale = text;
            return true;
        }
        if (name == "--catalogue") {
            // rfind with position 0 can match only at the start, which makes it a prefix test that
            // does not search the rest of the text.
            const bool isWeb = text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
            if (!isWeb || text.size() > 2048 || text.find_first_of(" \t\r\n") != std::string::npos) {
                return Fail(
                    fmt::format("--catalogue wants an http:// or https:// address, not '{}'", text.substr(0, 60)));
            }
            _options.catalogueUrl = text;
            return true;
        }
        // Reached only by a name that TakesValue lists but that has no branch above.
        return Fail(fmt::format("unknown option '{}'", name));
    }

    // The message must not be empty, because HostOptionsResult::IsOk takes an empty error for
    // success.
    bool Fail(std::string message)
    {
        _result.error = std::move(message);
        return false;
    }

    // Checks that need every option (the safe area against the size).
    bool Finish()
    {
        if (_options.isDemo && !_options.script.empty()) {
            return Fail("--demo and --script cannot be combined");
        }
        // This waits until all arguments are read because --size may follow --safe-area. An area
        // of 0,100,1080,1820 fits the default 1080x1920 exactly, as 100 + 1820 is not above 1920,
        // but fails if --size 720x1280 comes later.
        if (_options.safeArea) {
            const Rect& area = *_options.safeArea;
            if (area.x + area.width > static_cast<float>(_options.width) ||
                area.y + area.height > static_cast<float>(_options.height)) {
                return Fail(fmt::format("--safe-area {},{},{},{} does not fit the {}x{} screen", area.x, area.y,
                                        area.width, area.height, _options.width, _options.height));
            }
        }
        return true;
    }

private:
    bool Path(std::string_view name, const std::string& text, std::filesystem::path& out)
    {
        if (text.empty()) {
            return Fail(fmt::format("option {} needs a value", name));
        }
        // System calls end a path at its first NUL, so the rest of the text would be dropped
        // silently.
        if (text.find('\0') != std::string::npos) {
            return Fail(fmt::format("option {} has a path with a NUL byte", name));
        }
        out = text;
        return true;
    }

    bool Scene(const std::string& text)
    {
        // A word is a scene name; anything that looks like a path is a file.
        const bool isFile = text.find('/') != std::string::npos || std::filesystem::path(text).extension() == ".json";
        if (isFile && std::filesystem::path(text).extension() != ".json") {
            return Fail(fmt::format("--scene wants a scene name or a .json scene file, not '{}'", text));
        }
        if (isFile) {
            // Each branch clears the other's field, so a repeated --scene leaves either a name or
            // a file set, and the last one given wins.
            _options.scene.clear();
            return Path("--scene", text, _options.sceneFile);
        }
        if (!IsSceneName(text)) {
            return Fail(
                fmt::format("--scene wants a scene name (letters, digits, '_', '-') or a .json file, not '{}'", text));
        }
        _options.scene = text;
        _options.sceneFile.clear();
        return true;
    }

    bool TextScalePercent(const std::string& text)
    {
        int percent = 0;
        const char* end = text.data() + text.size();
        // "130%" parses as 130 but stops before the end, so it is refused. When nothing can be
        // parsed, percent keeps its 0, which is not a listed step either.
        const auto [at, ec] = std::from_chars(text.data(), end, percent);
        const bool isStep = percent == 100 || percent == 130 || percent == 160 || percent == 200;
        if (ec != std::errc{} || at != end || !isStep) {
            return Fail(fmt::format("--text-scale wants a text size in percent: 100, 130, 160 or 200, not '{}'",
                                    text.substr(0, 32)));
        }
        _options.textScalePercent = percent;
        return true;
    }

    bool Size(const std::string& text)
    {
        std::vector<int> size;
        if (!ParseList(text, 'x', 2, size)) {
            return Fail(fmt::format("--size wants WIDTHxHEIGHT in pixels, not '{}'", text));
        }
        // Both bounds are allowed values: 64 and 4096 pass, 63 and 4097 do not. Width and height
        // are stored only after both sides pass.
        for (const int side : size) {
            if (side < HostOptions::kMinSide || side > HostOptions::kMaxSide) {
                return Fail(fmt::format("--size {} is out of range: each side from {} to {} pixels", text,
                                        HostOptions::kMinSide, HostOptions::kMaxSide));
            }
        }
        _options.width = size[0];
        _options.height = size[1];
        // Lets a size that was asked for be told apart from the defaults, even when it is
        // 1080x1920 as well.
        _options.hasSize = true;
        return true;
    }

    bool SafeArea(const std::string& text)
    {
        std::vector<float> area;
        if (!ParseList(text, ',', 4, area)) {
            return Fail(fmt::format("--safe-area wants X,Y,WIDTH,HEIGHT in pixels, not '{}'", text));
        }
        // from_chars accepts "inf" and "nan". Every comparison with NaN is false, so without this
        // test a NaN would slip through the range check below and the fit check in Finish.
        for (const float value : area) {
            if (!std::isfinite(value)) {
                return Fail(fmt::format("--safe-area {} has a value that is not a finite number", text));
            }
        }
        if (area[0] < 0.0f || area[1] < 0.0f || area[2] <= 0.0f || area[3] <= 0.0f) {
            return Fail(fmt::format("--safe-area {} is out of range: X and Y from 0, WIDTH and HEIGHT above 0", text));
        }
        _options.safeArea = Rect{area[0], area[1], area[2], area[3]};
        return true;
    }

    bool Step(const std::string& text)
    {
        double step = 0.0;
        // The finite test has to come before the range test, since a NaN is neither below kMinStep
        // nor above kMaxStep.
        if (!ParseNumber(text, step) || !std::isfinite(step)) {
            return Fail(fmt::format("--step wants a number of seconds, not '{}'", text));
        }
        if (step < HostOptions::kMinStep || step > HostOptions::kMaxStep) {
            return Fail(fmt::format("--step {} is out of range: from {} to {} seconds", text, HostOptions::kMinStep,
                                    HostOptions::kMaxStep));
        }
        _options.step = step;
        return true;
    }

    // _options refers to the options inside _result, so both reach the same object.
    HostOptionsResult& _result;
    HostOptions& _options;
};

// An XDG base directory: the variable when it holds an absolute path (the
// rules say relative ones are ignored), else the default under HOME.
std::filesystem::path XdgHome(const EnvironmentLookup& environment, const char* variable,
                              const std::filesystem::path& underHome)
{
    const char* value = environment(variable);
    if (value != nullptr && *value != '\0' && std::filesystem::path(value).is_absolute()) {
        return value;
    }
    // With HOME at /home/me and underHome .local/share this gives /home/me/.local/share. HOME must
    // be absolute too; otherwise the empty path tells the caller to use its own fallback.
    const char* home = environment("HOME");
    if (home != nullptr && *home != '\0' && std::filesystem::path(home).is_absolute()) {
        return std::filesystem::path(home) / underHome;
    }
    return {};
}

}  // namespace

// The four placeholders are filled in order from the size bounds and then the step bounds. The
// defaults 1080x1920 and 1/60 are plain text here and must be changed together with those in
// HostOptions. A literal brace in the text would have to be doubled for fmt.
std::string HostUsage()
{
    return fmt::format(
        "usage: addonshelf [options]\n"
        "  --headless            run without a window on the simulated clock (runs the scene's tour\n"
        "                        unless --script is given)\n"
        "  --script FILE         run an end-to-end script, then exit with its result\n"
        "  --demo                run the scene's tour, saving a screenshot at each stop\n"
        "  --scene NAME|FILE     the scene to run: a name under content/Scenes/ or a scene file\n"
        "  --size WxH            screen size in pixels, {}..{} a side (default 1080x1920)\n"
        "  --safe-area X,Y,W,H   safe area in pixels, origin at the bottom left, inside the screen\n"
        "  --content DIR         the content folder\n"
        "  --data-dir DIR        the app's data folder (saved state, screenshots, dumps), and the log\n"
        "                        (default $XDG_DATA_HOME/addonshelf, log in $XDG_STATE_HOME/addonshelf)\n"
        "  --step SECONDS        simulated frame step, {}..{} (default 1/60)\n"
        "  --ads PROFILE         the ad networks' simulation profile (normal, no-fill, ...)\n"
        "  --ads-test            show test ads, whatever the app's settings say\n"
        "  --ads-production      use the production ad identifiers of the settings\n"
        "  --locale CODE         start in this language (a tag such as en or de)\n"
        "  --text-scale PERCENT  text size for this run: 100, 130, 160 or 200 (not stored)\n"
        "  --reduce-motion       reduced motion for this run: fades instead of slides (not stored)\n"
        "  --catalogue URL       check this published catalogue (its catalogue.json) for updates\n"
        "  -h, --help            show this text\n"
        "  --version             show the version\n"
        "Options take their value as --name VALUE or --name=VALUE.\n"
        "Keys in the window: Escape or Backspace goes back, F12 saves a screenshot in the data folder.\n"
        "Exit status: 0 success, 1 a script expectation failed, 2 bad usage, script or start-up.\n",
        HostOptions::kMinSide, HostOptions::kMaxSide, HostOptions::kMinStep, HostOptions::kMaxStep);
}

HostOptionsResult ParseHostOptions(const std::vector<std::string>& args)
{
    HostOptionsResult result;
    Parser parser(result);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument and a lone "-" are refused here too; "-h" is the shortest that passes.
        if (arg.size() < 2 || arg[0] != '-') {
            parser.Fail(fmt::format("unexpected argument '{}'", arg));
            return result;
        }
        std::string name = arg;
        std::optional<std::string> value;
        // The split is at the first '=', so "--script=a=b" gives the value "a=b". Arguments with a
        // single dash are not split.
        if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        } else if (TakesValue(arg) && i + 1 < args.size()) {
            // Takes the next argument as it stands, even if it starts with a dash, and moves the
            // index past it so that it is not read as an option.
            value = args[++i];
        }
        if (!parser.Option(name, value)) {
            return result;
        }
    }
    // The returned bool is not needed, as a failure is already in result.error.
    parser.Finish();
    return result;
}

void ResolveFolders(HostOptions& options, const std::filesystem::path& executable)
{
    ResolveFolders(options, executable, [](const char* name) { return std::getenv(name); });
}

void ResolveFolders(HostOptions& options, const std::filesystem::path& executable, const EnvironmentLookup& environment)
{
    namespace fs = std::filesystem;
    // Passing an error code keeps the file system queries from throwing; one that fails counts as
    // "not a directory".
    std::error_code ec;
    // Must be read before contentDir gets its default, after which a given folder could not be
    // told from a default one.
    const bool isContentGiven = !options.contentDir.empty();
    if (options.contentDir.empty()) {
        // For /usr/bin/addonshelf this is /usr/bin/../share/addonshelf/content, which
        // weakly_canonical turns into /usr/share/addonshelf/content. An empty executable path is
        // skipped, since the probe would then be relative to the working directory.
        const fs::path installed = executable.parent_path() / ".." / "share" / "addonshelf" / "content";
        if (!executable.empty() && fs::is_directory(installed, ec)) {
            options.contentDir = fs::weakly_canonical(installed, ec);
        } else {
            options.contentDir = ADDONSHELF_SOURCE_CONTENT_DIR;
        }
    }
    if (options.streamingAssetsDir.empty()) {
        const fs::path beside = executable.parent_path() / "StreamingAssets";
        if (!isContentGiven && !executable.empty() && fs::is_directory(beside, ec)) {
            options.streamingAssetsDir = fs::weakly_canonical(beside, ec);
        } else {
            options.streamingAssetsDir = options.contentDir / "StreamingAssets";
        }
    }
    const fs::path fallback = fs::temp_directory_path(ec) / "addonshelf";
    // Has to run before dataDir gets its default. After it, dataDir would never be empty here, and
    // the log would follow the data folder even without --data-dir.
    if (options.stateDir.empty() && !options.dataDir.empty()) {
        options.stateDir = options.dataDir;
    }
    if (options.dataDir.empty()) {
        const fs::path dataHome = XdgHome(environment, "XDG_DATA_HOME", fs::path(".local") / "share");
        options.dataDir = dataHome.empty() ? fallback : dataHome / "addonshelf";
    }
    if (options.stateDir.empty()) {
        const fs::path stateHome = XdgHome(environment, "XDG_STATE_HOME", fs::path(".local") / "state");
        options.stateDir = stateHome.empty() ? fallback : stateHome / "addonshelf";
    }
}

}  // namespace engine
