/*
 * Defines the built-in script commands and the context they run in. Each command pairs a name and
 * a usage line with a function that checks the raw words and returns an action, or an error when
 * they do not read. The action holds copies of the parsed values and later works on a
 * ScriptContext, which runs frames, finds targets and reaches the host through optional callbacks.
 * Input commands queue events and then run frames, since the events are only queued until then;
 * the expect commands look once at the current state. ScriptCommandTable collects the commands by
 * name.
 */
#include "engine/host/ScriptCommands.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/host/DeviceScriptCommands.h"
#include "engine/host/FocusScriptCommands.h"
#include "engine/host/SceneDump.h"
#include "engine/host/Script.h"
#include "engine/host/ScriptTarget.h"
#include "engine/host/TextScriptCommands.h"
#include "engine/runtime/Runtime.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ostream>

namespace engine {

ScriptContext::ScriptContext(Runtime& runtime, std::shared_ptr<MemoryLogSink> log)
    : _runtime(runtime), _log(std::move(log))
{
}

bool ScriptContext::Frame()
{
    // A host callback replaces the plain runtime frame and may return false, which the commands
    // report as closed. Without one, a frame always counts as run.
    if (_frame) {
        return _frame();
    }
    _runtime.Frame();
    return true;
}

void ScriptContext::WaitForHandOver(std::chrono::milliseconds longest)
{
    // Only waits on the executor; no frame is run here.
    _runtime.GetExecutor().WaitForPost(longest);
}

bool ScriptContext::RunFrames(int count)
{
    // A count of 0 runs no frame and succeeds.
    for (int i = 0; i < count; ++i) {
        if (!Frame()) {
            return false;
        }
    }
    return true;
}

bool ScriptContext::RunFor(double seconds)
{
    // The end is set a nanosecond early so that rounding in the summed frame times does not cost
    // an extra frame. A duration of 0 therefore runs no frame at all.
    const double end = _runtime.GetTime().RealtimeSinceStartup() + seconds - 1e-9;
    while (_runtime.GetTime().RealtimeSinceStartup() < end) {
        if (!Frame()) {
            return false;
        }
    }
    return true;
}

bool ScriptContext::SaveScreenshot(const std::filesystem::path& file, std::string& error)
{
    // The callback is optional, as are those for reading the screen and sending device input; a
    // host without one makes the command fail with a message.
    if (!_screenshot) {
        error = "this host cannot take screenshots";
        return false;
    }
    if (!_screenshot(file, error)) {
        return false;
    }
    Log::InfoFormat("saved screenshot {}", file.string());
    return true;
}

bool ScriptContext::ReadScreen(ScreenPixels& pixels, std::string& error)
{
    if (!_readScreen) {
        error = "this host cannot read the screen";
        return false;
    }
    return _readScreen(pixels, error);
}

bool ScriptContext::SendDeviceInput(const DeviceInput& input, std::string& error)
{
    if (!_deviceInput) {
        error = "this host reads no devices";
        return false;
    }
    return _deviceInput(input, error);
}

std::filesystem::path ScriptContext::ResolvePath(std::string_view path) const
{
    // Relative paths start at the base folder, not at the process's working directory.
    const std::filesystem::path given(path);
    return given.is_absolute() ? given : _baseFolder / given;
}

std::filesystem::path ScriptContext::ResolveScreenshotPath(std::string_view path) const
{
    std::filesystem::path given(path);
    if (given.is_absolute()) {
        return given;
    }
    // Screenshots have a folder of their own when one is set, and otherwise share the base folder
    // with other files.
    return _screenshotFolder.empty() ? ResolvePath(path) : _screenshotFolder / given;
}

GameObject* ScriptContext::Find(const ScriptTarget& target)
{
    // The scene is searched anew on every call and the object is not kept, so a command sees the
    // scene as it is when it runs.
    return ScriptTargets::Resolve(_runtime.GetScene(), target);
}

// Explains the state of a target for failure messages. It looks the target up again rather than
// taking the caller's object, so it covers a missing, a hidden and a visible target alike; the
// last is what a failed expect-not needs.
std::string DescribeTarget(ScriptContext& context, const ScriptTarget& target)
{
    GameObject* object = context.Find(target);
    if (object == nullptr) {
        const auto all = ScriptTargets::Matches(context.GetRuntime().GetScene(), target);
        // An index past the last match is told apart from no match at all: with index 3 and two
        // matching objects the message says that only 2 match.
        if (target.index > 0 && !all.empty()) {
            return fmt::format("only {} match(es) for {}", all.size(), target.source);
        }
        return fmt::format("nothing matches {}", target.source);
    }
    const Visibility visibility = ScriptTargets::VisibilityOf(*object);
    if (!visibility.isVisible) {
        return fmt::format("'{}' is {}", object->Path(), visibility.reason);
    }
    if (visibility.hasRect) {
        const Rect& r = visibility.visibleRect;
        return fmt::format("'{}' is visible at {:.0f},{:.0f} size {:.0f}x{:.0f}", object->Path(), r.x, r.y, r.width,
                           r.height);
    }
    return fmt::format("'{}' is visible", object->Path());
}

namespace {

using Args = std::vector<std::string>;

// Bounds of script numbers: a day of waiting, and pixels well beyond any
// screen, so that every value converts safely.
constexpr double kMaxSeconds = 86400.0;
constexpr double kMaxPixels = 1.0e6;
// 1048576, which fits an int, so expect-pixel can narrow its coordinates after the range check.
constexpr std::int64_t kMaxScreenPixel = 1 << 20;
constexpr int kMaxFrames = 10'000'000;

ScriptOutcome Closed()
{
    return {ScriptStatus::Closed, "the host closed"};
}

// The visible part of the target, for pointer commands.
std::optional<Vector2> PressPoint(ScriptContext& context, const ScriptTarget& target, std::string& failure)
{
    // The object must exist, be visible and have a screen rectangle. Each case that fails gets its
    // own message, and the caller queues no input.
    GameObject* object = context.Find(target);
    if (object == nullptr) {
        failure = DescribeTarget(context, target);
        return std::nullopt;
    }
    const Visibility visibility = ScriptTargets::VisibilityOf(*object);
    if (!visibility.isVisible || !visibility.hasRect) {
        // DescribeTarget would only say "is visible" for a visible object without a rectangle,
        // which explains nothing, so that case is worded here.
        failure = visibility.hasRect || !visibility.isVisible
                      ? DescribeTarget(context, target)
                      : fmt::format("'{}' has no screen rectangle", object->Path());
        return std::nullopt;
    }
    // The centre of the visible part, not of the whole object, so a half-clipped button is pressed
    // where it shows.
    return visibility.visibleRect.Center();
}

// The label text on the object, else on its first labelled descendant.
std::optional<std::string> TextUnder(const GameObject& object)
{
    if (auto text = ScriptTargets::LabelText(object)) {
        return text;
    }
    // Depth first: a child's whole subtree is searched before its next sibling, so a deep label
    // under the first child wins over a direct label on the second.
    for (const auto& child : object.Children()) {
        if (auto text = TextUnder(*child)) {
            return text;
        }
    }
    return std::nullopt;
}

ScriptCommand Wait()
{
    return {"wait", "wait SECONDS", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                const auto seconds = words.Count(1, 1) ? words.Number(0) : std::nullopt;
                if (!seconds) {
                    return std::nullopt;
                }
                // Number is used instead of NumberIn so that both limits can be worded in seconds.
                if (*seconds < 0.0) {
                    words.Fail("wants a duration of 0 seconds or more");
                    return std::nullopt;
                }
                if (*seconds > kMaxSeconds) {
                    words.Fail(fmt::format("{} is out of range (0 to {} seconds)", args[0], kMaxSeconds));
                    return std::nullopt;
                }
                // The value is copied into the action, because the words and the reader are gone
                // by the time it runs.
                return [s = *seconds](ScriptContext& context) {
                    return context.RunFor(s) ? ScriptOutcome::Ok() : Closed();
                };
            }};
}

ScriptCommand Frames()
{
    return {"frames", "frames N", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                int count = 0;
                // The reader serves only for the count here; args[0] must not be touched before it
                // has passed.
                if (!ScriptArgReader(args, error).Count(1, 1)) {
                    return std::nullopt;
                }
                auto [end, ec] = std::from_chars(args[0].data(), args[0].data() + args[0].size(), count);
                // Only plain digits pass: 2.5 stops at the dot and is refused. A number too large
                // for int also ends up here, not in the range message below.
                if (ec != std::errc{} || end != args[0].data() + args[0].size() || count < 0) {
                    error = fmt::format("'{}' is not a frame count", args[0]);
                    return std::nullopt;
                }
                if (count > kMaxFrames) {
                    error = fmt::format("{} is out of range (0 to {} frames)", args[0], kMaxFrames);
                    return std::nullopt;
                }
                return [count](ScriptContext& context) {
                    return context.RunFrames(count) ? ScriptOutcome::Ok() : Closed();
                };
            }};
}

ScriptCommand Tap()
{
    return {"tap", "tap TARGET", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                auto target = words.Count(1, 1) ? words.Target(0) : std::nullopt;
                if (!target) {
                    return std::nullopt;
                }
                // Press and release each get a frame of their own, so the press is handled before
                // the release arrives. The point is worked out once, so the release lands where
                // the press did even if the target moves in between.
                return [target = *target](ScriptContext& context) {
                    std::string failure;
                    const auto point = PressPoint(context, target, failure);
                    if (!point) {
                        return ScriptOutcome::Fail(failure);
                    }
                    context.GetRuntime().GetInput().QueuePointerDown(*point);
                    // When the host closes here the release is never queued.
                    if (!context.Frame()) {
                        return Closed();
                    }
                    context.GetRuntime().GetInput().QueuePointerUp(*point);
                    return context.Frame() ? ScriptOutcome::Ok() : Closed();
                };
            }};
}

ScriptCommand Drag()
{
    return {"drag", "drag TARGET DX DY [SECONDS]",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                auto target = words.Count(3, 4) ? words.Target(0) : std::nullopt;
                const auto dx = words.NumberIn(1, -kMaxPixels, kMaxPixels);
                const auto dy = words.NumberIn(2, -kMaxPixels, kMaxPixels);
                // The fourth word is read only when present; otherwise the drag lasts 0.3 seconds.
                const auto seconds = words.Size() == 4 ? words.Number(3) : 0.3;
                // All four are checked because the default duration has a value even when an
                // earlier word failed, so testing the last one would not be enough.
                if (!target || !dx || !dy || !seconds) {
                    return std::nullopt;
                }
                if (*seconds < 0.0 || *seconds > kMaxSeconds) {
                    words.Fail(fmt::format("wants a duration of 0 to {} seconds", kMaxSeconds));
                    return std::nullopt;
                }
                const Vector2 delta{static_cast<float>(*dx), static_cast<float>(*dy)};
                return [target = *target, delta, s = *seconds](ScriptContext& context) {
                    std::string failure;
                    const auto start = PressPoint(context, target, failure);
                    if (!start) {
                        return ScriptOutcome::Fail(failure);
                    }
                    InputState& input = context.GetRuntime().GetInput();
                    // The duration becomes a number of moves, one a frame. With a step of 0.02 the
                    // default 0.3 seconds gives 15 moves, and the press and release add two
                    // frames, 17 in all. A duration of 0 still gives one move.
                    const double step = context.GetRuntime().GetTime().Step();
                    // Bounded whatever the frame step: one step a frame.
                    const int steps = static_cast<int>(std::clamp(std::round(s / step), 1.0, 1.0e6));
                    input.QueuePointerDown(*start);
                    if (!context.Frame()) {
                        return Closed();
                    }
                    for (int i = 1; i <= steps; ++i) {
                        // Each position is computed from the start instead of being added to the
                        // last one, so rounding does not build up and the final move, where i
                        // equals steps, lands on the release point.
                        input.QueuePointerMove(*start + delta * (static_cast<float>(i) / static_cast<float>(steps)));
                        if (!context.Frame()) {
                            return Closed();
                        }
                    }
                    input.QueuePointerUp(*start + delta);
                    return context.Frame() ? ScriptOutcome::Ok() : Closed();
                };
            }};
}

ScriptCommand Focus()
{
    return {"focus", "focus lost|gained", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                if (!ScriptArgReader(args, error).Count(1, 1)) {
                    return std::nullopt;
                }
                if (args[0] != "lost" && args[0] != "gained") {
                    error = fmt::format("wants 'lost' or 'gained', not '{}'", args[0]);
                    return std::nullopt;
                }
                // The word is reduced to a flag here; the check above has left only the two
                // spellings.
                return [hasFocus = args[0] == "gained"](ScriptContext& context) {
                    context.GetRuntime().QueueFocusChange(hasFocus);
                    // The change is only queued, so a frame is run before the next command.
                    return context.Frame() ? ScriptOutcome::Ok() : Closed();
                };
            }};
}

ScriptCommand Screenshot()
{
    return {"screenshot", "screenshot FILE", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                auto file = ScriptOutputFile(args, error);
                if (!file) {
                    return std::nullopt;
                }
                return [file = *file](ScriptContext& context) {
                    std::string failure;
                    // The path is resolved when the action runs, because the folders belong to the
                    // context and are not known while the words are read.
                    if (!context.SaveScreenshot(context.ResolveScreenshotPath(file), failure)) {
                        return ScriptOutcome::Fail(failure);
                    }
                    return ScriptOutcome::Ok();
                };
            }};
}

ScriptCommand Dump()
{
    return {"dump", "dump FILE", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                auto file = ScriptOutputFile(args, error);
                if (!file) {
                    return std::nullopt;
                }
                return [file = *file](ScriptContext& context) {
                    // The scene is dumped as it stands when the action runs, with a newline after
                    // the last line. The outcome of the write is the outcome of the command.
                    return WriteScriptOutputFile(context, file,
                                                 SceneDump::Dump(context.GetRuntime().GetScene()).dump(2) + '\n');
                };
            }};
}

// Makes both expect and expect-not; the flag picks the name, the usage line and the result that
// passes.
ScriptCommand Expect(bool wantsVisible)
{
    return {wantsVisible ? "expect" : "expect-not", wantsVisible ? "expect TARGET" : "expect-not TARGET",
            [wantsVisible](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                auto target = words.Count(1, 1) ? words.Target(0) : std::nullopt;
                if (!target) {
                    return std::nullopt;
                }
                return [target = *target, wantsVisible](ScriptContext& context) {
                    GameObject* object = context.Find(target);
                    // A target that matches nothing counts as not visible, so expect-not passes
                    // for an object that is absent as well as for a hidden one. No frame is run,
                    // so a script that expects a change must wait first.
                    const bool isVisible = object != nullptr && ScriptTargets::VisibilityOf(*object).isVisible;
                    if (isVisible == wantsVisible) {
                        return ScriptOutcome::Ok();
                    }
                    return ScriptOutcome::Fail(DescribeTarget(context, target));
                };
            }};
}

ScriptCommand ExpectText()
{
    return {"expect-text", "expect-text TARGET \"TEXT\"",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                auto target = words.Count(2, 2) ? words.Target(0) : std::nullopt;
                auto text = words.Text(1);
                // One check covers both words: if the target failed, Text returns nullopt too, so
                // dereferencing the target below is fine.
                if (!text) {
                    return std::nullopt;
                }
                return [target = *target, text = *text](ScriptContext& context) {
                    GameObject* object = context.Find(target);
                    if (object == nullptr) {
                        return ScriptOutcome::Fail(DescribeTarget(context, target));
                    }
                    // The label may sit on a descendant, so a button can be named as the target of
                    // its caption. Visibility is not asked for, so a hidden label can match.
                    const auto seen = TextUnder(*object);
                    if (!seen) {
                        return ScriptOutcome::Fail(fmt::format("'{}' has no label", object->Path()));
                    }
                    // The whole text must be equal, including case and spaces; part of the label
                    // is not enough.
                    if (*seen != text) {
                        return ScriptOutcome::Fail(fmt::format("'{}' reads \"{}\"", object->Path(), *seen));
                    }
                    return ScriptOutcome::Ok();
                };
            }};
}

ScriptCommand ExpectLog(bool wantsLine)
{
    return {wantsLine ? "expect-log" : "expect-no-log", wantsLine ? "expect-log \"TEXT\"" : "expect-no-log \"TEXT\"",
            [wantsLine](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                auto text = words.Count(1, 1) ? words.Text(0) : std::nullopt;
                if (!text) {
                    return std::nullopt;
                }
                return [text = *text, wantsLine](ScriptContext& context) {
                    // One comparison serves both commands: expect-log passes when the text is
                    // found, expect-no-log when it is not.
                    if (context.Log().Contains(text) == wantsLine) {
                        return ScriptOutcome::Ok();
                    }
                    if (wantsLine) {
                        // The lines are copied once, so the count and the last line in the message
                        // come from the same state of the log.
                        const auto lines = context.Log().Lines();
                        return ScriptOutcome::Fail(
                            fmt::format("no log line contains it ({} line(s) so far{}{})", lines.size(),
                                        lines.empty() ? "" : "; last: ", lines.empty() ? "" : lines.back().message));
                    }
                    // Looks for the first line with the text, to show what was logged.
                    for (const LogLine& line : context.Log().Lines()) {
                        if (line.message.find(text) != std::string::npos) {
                            return ScriptOutcome::Fail(fmt::format("logged: {}", line.message));
                        }
                    }
                    // Keeps the command failing even when this second look at the log finds no
                    // such line.
                    return ScriptOutcome::Fail("logged");
                };
            }};
}

// The count of log lines so far that contain TEXT: a message logged once
// and not twice (say, one error per failed copy).
ScriptCommand ExpectLogCount()
{
    return {"expect-log-count", "expect-log-count \"TEXT\" N",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                auto text = words.Count(2, 2) ? words.Text(0) : std::nullopt;
                const auto count = words.Integer(1, 0, 1'000'000);
                if (!text || !count) {
                    return std::nullopt;
                }
                return [text = *text, count = *count](ScriptContext& context) {
                    std::int64_t seen = 0;
                    for (const LogLine& line : context.Log().Lines()) {
                        // Counts lines, not occurrences: a line that holds the text twice adds
                        // one.
                        seen += line.message.find(text) != std::string::npos ? 1 : 0;
                    }
                    // The count must be exact, so 0 asks for no such line and 1 fails as soon as a
                    // second appears.
                    if (seen == count) {
                        return ScriptOutcome::Ok();
                    }
                    return ScriptOutcome::Fail(fmt::format("{} log line(s) contain it", seen));
                };
            }};
}

// Six hexadecimal digits, RRGGBB.
std::optional<Rgb8> ParseRgb(std::string_view word)
{
    unsigned value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    // The length is checked on its own because FFF is valid hexadecimal too. A 0x prefix fails,
    // since parsing stops at the x.
    if (word.size() != 6 || ec != std::errc{} || end != word.data() + word.size()) {
        return std::nullopt;
    }
    // Each cast keeps the low eight bits. FF8000 gives 255 from the top byte, then FF80 cut to 80,
    // which is 128, then 0.
    return Rgb8{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                static_cast<std::uint8_t>(value)};
}

ScriptCommand ExpectPixel()
{
    return {"expect-pixel", "expect-pixel X Y RRGGBB [TOLERANCE]",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                const auto x = words.Count(3, 4) ? words.Integer(0, 0, kMaxScreenPixel) : std::nullopt;
                const auto y = words.Integer(1, 0, kMaxScreenPixel);
                // args[2] exists only if the count was right, and a wrong count has set the failed
                // flag, so the flag is tested before the word is read.
                const auto colour = words.HasFailed() ? std::nullopt : ParseRgb(args[2]);
                if (!words.HasFailed() && !colour) {
                    words.Fail(fmt::format("'{}' is not a colour RRGGBB", args[2]));
                }
                // Without a fourth word each channel may differ by 8. That default has a value
                // even after a failure, so the check below tests all the results.
                const auto tolerance = words.Size() == 4 ? words.NumberIn(3, 0.0, 255.0) : 8.0;
                if (!x || !y || !colour || !tolerance) {
                    return std::nullopt;
                }
                return [px = static_cast<int>(*x), py = static_cast<int>(*y), want = *colour,
                        tol = *tolerance](ScriptContext& context) {
                    ScreenPixels pixels;
                    std::string failure;
                    if (!context.ReadScreen(pixels, failure)) {
                        return ScriptOutcome::Fail(failure);
                    }
                    // The limits applied to the words are only rough; the real screen size is
                    // known once the pixels have been read.
                    if (!pixels.Contains(px, py)) {
                        return ScriptOutcome::Fail(
                            fmt::format("{},{} is outside the {}x{} screen", px, py, pixels.width, pixels.height));
                    }
                    const Rgb8 seen = pixels.At(px, py);
                    // The tolerance applies to each channel alone and includes its limit: for a
                    // wanted 128 and a tolerance of 8, values from 120 to 136 pass. The difference
                    // is taken as int so that it can go below zero.
                    auto near = [tol](std::uint8_t a, std::uint8_t b) { return std::abs(int{a} - int{b}) <= tol; };
                    if (near(seen.r, want.r) && near(seen.g, want.g) && near(seen.b, want.b)) {
                        return ScriptOutcome::Ok();
                    }
                    // Written in the same RRGGBB form the command takes, so the value can be
                    // copied into the script.
                    return ScriptOutcome::Fail(fmt::format("the pixel is {:02X}{:02X}{:02X}", seen.r, seen.g, seen.b));
                };
            }};
}

ScriptCommand Quit()
{
    return {"quit", "quit", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                if (!ScriptArgReader(args, error).Count(0, 0)) {
                    return std::nullopt;
                }
                // Runs no frame and only returns the Quit status; stopping is up to whoever runs
                // the actions.
                return [](ScriptContext&) { return ScriptOutcome{ScriptStatus::Quit, {}}; };
            }};
}

}  // namespace

ScriptCommandTable ScriptCommandTable::WithBuiltins()
{
    ScriptCommandTable table;
    // Elements of an initializer list are const, so each command is copied into the loop variable
    // before it can be moved into the table.
    for (ScriptCommand command :
         {Wait(), Frames(), Tap(), Drag(), Focus(), Screenshot(), Dump(), Expect(true), Expect(false), ExpectText(),
          ExpectLog(true), ExpectLog(false), ExpectLogCount(), ExpectPixel(), Quit()}) {
        table.Register(std::move(command));
    }
    // These come after the built-in commands, and Register replaces an entry of the same name, so
    // a command added here would win over one above.
    RegisterTextScriptCommands(table);
    RegisterFocusScriptCommands(table);
    RegisterDeviceScriptCommands(table);
    return table;
}

void ScriptCommandTable::Register(ScriptCommand command)
{
    // The name is copied first because the command that holds it is moved into the table by the
    // same call.
    std::string name = command.name;
    _commands.insert_or_assign(std::move(name), std::move(command));
}

const ScriptCommand* ScriptCommandTable::Find(std::string_view name) const
{
    auto it = _commands.find(name);
    // Points at the table's own entry, so it must not be used after the table is gone. An unknown
    // name gives null.
    return it != _commands.end() ? &it->second : nullptr;
}

std::vector<std::string> ScriptCommandTable::Names() const
{
    std::vector<std::string> names;
    names.reserve(_commands.size());
    for (const auto& [name, command] : _commands) {
        names.push_back(name);
    }
    return names;
}

std::optional<std::string> ScriptOutputFile(const std::vector<std::string>& args, std::string& error)
{
    ScriptArgReader words(args, error);
    auto file = words.Count(1, 1) ? words.Text(0) : std::nullopt;
    if (!file) {
        return std::nullopt;
    }
    const std::filesystem::path path(*file);
    // Compares whole path parts, so a file called a..b is not taken for a climb.
    const bool climbs = std::any_of(path.begin(), path.end(), [](const auto& part) { return part == ".."; });
    // A relative path with any ".." part is refused, even one like a/../b.txt that ends up back
    // inside. An empty name is refused too.
    if (file->empty() || (path.is_relative() && climbs)) {
        // Only the first 80 characters are quoted, which keeps the message short for a very long
        // name.
        words.Fail(fmt::format("'{}' is not a file inside the data folder", file->substr(0, 80)));
        return std::nullopt;
    }
    return file;
}

ScriptOutcome WriteScriptOutputFile(ScriptContext& context, const std::string& file, const std::string& text)
{
    const std::filesystem::path path = context.ResolvePath(file);
    std::error_code ec;
    // A bare file name can have no parent. An error from creating the folders is not tested here,
    // because opening the file then fails and is reported below.
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    std::ofstream out(path);
    out << text;
    // A failed open also leaves the stream in a failed state, so this one test covers opening and
    // writing. An existing file is overwritten.
    if (!out) {
        return ScriptOutcome::Fail(fmt::format("cannot write {}", path.string()));
    }
    return ScriptOutcome::Ok();
}

}  // namespace engine
