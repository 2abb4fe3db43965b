#include "app/PlatformScriptCommands.h"

#include "app/delivery/LoadModPage.h"
#include "app/pages/StackPages.h"
#include "engine/host/ScriptArgReader.h"
#include "engine/host/ScriptCommands.h"
#include "engine/platform/Desktop.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/RecordingDesktop.h"
#include "engine/platform/Settings.h"
#include "engine/platform/TargetFile.h"
#include "sdk/android/ContentOpener.h"
#include "sdk/android/DialogQueue.h"
#include "sdk/review/ReviewService.h"

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

using Args = std::vector<std::string>;
using engine::ScriptAction;
using engine::ScriptCommand;
using engine::ScriptContext;
using engine::ScriptOutcome;
using sdk::android::DialogQueue;

constexpr const char* kSaveFolder = "FillData";
constexpr const char* kMissingHostGame = "/nonexistent/addonshelf-host-game";
constexpr const char* kHostGameUsage = "host-game command WORD... | not-installed | unsupported";
constexpr const char* kReviewUsage = "review fail | succeed | quota N";
constexpr const char* kExpectPrefUsage = "expect-pref KEY VALUE";
constexpr const char* kDiskFreeUsage = "disk-free BYTES | unlimited";
// Frames a load may take in a script before it counts as hung.
constexpr int kLongestLoadFrames = 30000;

// Exactly `count` words, else the usage line.
bool Takes(engine::ScriptArgReader& words, std::size_t count, std::string_view usage)
{
    return words.Count(count, count, fmt::format("usage: {}", usage));
}

// A command with one quoted text whose check compares it with something.
ScriptCommand TextCheck(std::string name, const std::string& usage,
                        const std::function<ScriptOutcome(const std::string&)>& check)
{
    return {std::move(name), usage,
            [usage, check](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                auto text = Takes(words, 1, usage) ? words.Text(0) : std::nullopt;
                if (!text) {
                    return std::nullopt;
                }
                return [text = *text, check](ScriptContext&) { return check(text); };
            }};
}

ScriptCommand NoArgs(const std::string& name, const std::function<ScriptOutcome()>& action)
{
    return {name, name, [name, action](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                if (!Takes(words, 0, name)) {
                    return std::nullopt;
                }
                return [action](ScriptContext&) { return action(); };
            }};
}

std::string Quoted(const std::vector<std::string>& texts)
{
    std::string list;
    for (const auto& text : texts) {
        list += (list.empty() ? "\"" : ", \"") + text + "\"";
    }
    return list.empty() ? "none" : list;
}

ScriptOutcome ExpectMessage(const std::string& text)
{
    const auto* dialog = DialogQueue::Current();
    if (dialog != nullptr && dialog->message == text) {
        return ScriptOutcome::Ok();
    }
    return ScriptOutcome::Fail(dialog == nullptr ? "no dialog shows"
                                                 : fmt::format("the dialog shows \"{}\"", dialog->message));
}

ScriptOutcome ExpectOpened(const std::string& path)
{
    for (const auto& opened : sdk::android::ContentOpener::OpenedPaths()) {
        if (opened == path || opened.ends_with("/" + path)) {
            return ScriptOutcome::Ok();
        }
    }
    return ScriptOutcome::Fail("opened in the host game: " + Quoted(sdk::android::ContentOpener::OpenedPaths()));
}

ScriptOutcome ExpectFile(const std::string& key)
{
    const auto path = engine::Paths::PersistentDataPath() / kSaveFolder / key;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        return ScriptOutcome::Ok();
    }
    return ScriptOutcome::Fail(fmt::format("no file {}", path.string()));
}

engine::RecordingDesktop* Recording()
{
    return dynamic_cast<engine::RecordingDesktop*>(&engine::Desktop::Current());
}

ScriptCommand ExpectUrl()
{
    return TextCheck("expect-url", "expect-url \"URL\"", [](const std::string& url) {
        const auto* recording = Recording();
        if (recording == nullptr) {
            return ScriptOutcome::Fail("opened links are recorded only in headless runs");
        }
        for (const auto& opened : recording->OpenedUrls()) {
            if (opened == url) {
                return ScriptOutcome::Ok();
            }
        }
        return ScriptOutcome::Fail("links opened: " + Quoted(recording->OpenedUrls()));
    });
}

ScriptCommand ExpectClipboard()
{
    return TextCheck("expect-clipboard", "expect-clipboard \"TEXT\"", [](const std::string& text) {
        const auto* recording = Recording();
        if (recording == nullptr) {
            return ScriptOutcome::Fail("the clipboard is recorded only in headless runs");
        }
        if (recording->ClipboardText() == text) {
            return ScriptOutcome::Ok();
        }
        return ScriptOutcome::Fail(fmt::format("the clipboard holds \"{}\"", recording->ClipboardText()));
    });
}

ScriptCommand ExpectPref()
{
    return {"expect-pref", kExpectPrefUsage, [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                auto value = Takes(words, 2, kExpectPrefUsage) ? words.Text(1) : std::nullopt;
                if (!value) {
                    return std::nullopt;
                }
                return [key = args[0], value = *value](ScriptContext&) {
                    if (!engine::Preferences::HasKey(key)) {
                        return ScriptOutcome::Fail(fmt::format("no preference \"{}\"", key));
                    }
                    const std::string text = engine::Preferences::GetString(key, "");
                    const std::string stored =
                        !text.empty() ? text : std::to_string(engine::Preferences::GetInt(key, 0));
                    if (stored == value) {
                        return ScriptOutcome::Ok();
                    }
                    return ScriptOutcome::Fail(fmt::format("preference \"{}\" holds {}", key, stored));
                };
            }};
}

ScriptCommand HostGame()
{
    return {"host-game", kHostGameUsage, [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                if (words.Size() == 1 && words.Is(0, "not-installed")) {
                    return [](ScriptContext&) {
                        engine::Settings::OverrideStringList(sdk::android::ContentOpener::kCommandSetting,
                                                             {kMissingHostGame});
                        return ScriptOutcome::Ok();
                    };
                }
                if (words.Size() == 1 && words.Is(0, "unsupported")) {
                    return [](ScriptContext&) {
                        engine::Settings::OverrideStringList(sdk::android::ContentOpener::kCommandSetting, {});
                        return ScriptOutcome::Ok();
                    };
                }
                if (words.Size() >= 2 && words.Is(0, "command")) {
                    std::vector<std::string> command;
                    for (std::size_t i = 1; i < words.Size(); ++i) {
                        auto word = words.Text(i);
                        if (!word || word->empty()) {
                            words.Fail("host-game command takes non-empty words");
                            return std::nullopt;
                        }
                        command.push_back(*word);
                    }
                    return [command](ScriptContext&) {
                        engine::Settings::OverrideStringList(sdk::android::ContentOpener::kCommandSetting, command);
                        return ScriptOutcome::Ok();
                    };
                }
                words.Fail(fmt::format("usage: {}", kHostGameUsage));
                return std::nullopt;
            }};
}

ScriptCommand Review()
{
    using sdk::review::ReviewErrorCode;
    using sdk::review::ReviewService;
    return {"review", kReviewUsage, [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                if (words.Size() == 1 && (words.Is(0, "fail") || words.Is(0, "succeed"))) {
                    const auto failure =
                        words.Is(0, "fail") ? ReviewErrorCode::ServiceUnavailable : ReviewErrorCode::NoError;
                    return [failure](ScriptContext&) {
                        ReviewService::SetRequestFailure(failure);
                        return ScriptOutcome::Ok();
                    };
                }
                if (words.Size() == 2 && words.Is(0, "quota")) {
                    const auto number = words.Number(1);
                    if (number && (*number < 0 || *number > 1000 || *number != static_cast<int>(*number))) {
                        words.Fail(fmt::format("'{}' is not a count from 0 to 1000", args[1]));
                    }
                    if (words.HasFailed()) {
                        return std::nullopt;
                    }
                    return [quota = static_cast<int>(*number)](ScriptContext&) {
                        ReviewService::SetQuota(quota);
                        return ScriptOutcome::Ok();
                    };
                }
                words.Fail(fmt::format("usage: {}", kReviewUsage));
                return std::nullopt;
            }};
}

constexpr const char* kWaitLoadUsage = "wait-load [PERCENT]";

// Frames until the load of the load-mod page on top ends or, given a
// percent, until its read-out reaches it during the load.
ScriptOutcome WaitLoad(ScriptContext& context, std::optional<int> percent)
{
    StackPages* stack = StackPages::Instance();
    LoadModPage* top = stack != nullptr ? dynamic_cast<LoadModPage*>(stack->GetCurrentPage()) : nullptr;
    if (top == nullptr) {
        return ScriptOutcome::Fail("the load-mod page is not on top");
    }
    const engine::Ref<LoadModPage> page(top);
    for (int frames = 0; frames < kLongestLoadFrames; ++frames) {
        if (page.Get() == nullptr) {
            return ScriptOutcome::Fail("the load-mod page went away during its load");
        }
        if (!page->IsLoading()) {
            return percent
                       ? ScriptOutcome::Fail(fmt::format("the load ended before the read-out showed {} %", *percent))
                       : ScriptOutcome::Ok();
        }
        if (percent && page->LastProgress() >= *percent) {
            return ScriptOutcome::Ok();
        }
        if (!context.Frame()) {
            return ScriptOutcome{engine::ScriptStatus::Closed, "closed while a mod loaded"};
        }
        // Headless frames take no time at all: wait for the transfer worker
        // to hand something over (at most a moment, as a display's frame).
        context.WaitForHandOver(std::chrono::milliseconds(1));
    }
    return ScriptOutcome::Fail("the load of the load-mod page did not end");
}

ScriptCommand WaitLoadCommand()
{
    return {"wait-load", kWaitLoadUsage, [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                if (!words.Count(0, 1, fmt::format("usage: {}", kWaitLoadUsage))) {
                    return std::nullopt;
                }
                std::optional<int> percent;
                if (words.Size() == 1) {
                    const auto number = words.Integer(0, 1, 99);
                    if (!number) {
                        return std::nullopt;
                    }
                    percent = static_cast<int>(*number);
                }
                return [percent](ScriptContext& context) { return WaitLoad(context, percent); };
            }};
}

ScriptCommand DiskFree()
{
    return {"disk-free", kDiskFreeUsage, [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                if (!Takes(words, 1, kDiskFreeUsage)) {
                    return std::nullopt;
                }
                std::optional<std::uint64_t> limit;
                if (!words.Is(0, "unlimited")) {
                    const auto number = words.Number(0);
                    if (number && (*number < 0 || *number > 1e15 ||
                                   *number != static_cast<double>(static_cast<std::uint64_t>(*number)))) {
                        words.Fail(fmt::format("'{}' is not a byte count", args[0]));
                    }
                    if (words.HasFailed()) {
                        return std::nullopt;
                    }
                    limit = static_cast<std::uint64_t>(*number);
                }
                return [limit](ScriptContext&) {
                    engine::TargetFile::SetFreeSpaceLimit(limit);
                    return ScriptOutcome::Ok();
                };
            }};
}

}  // namespace

void RegisterPlatformScriptCommands(engine::ScriptCommandTable& table)
{
    table.Register(TextCheck("expect-message", "expect-message \"TEXT\"", ExpectMessage));
    table.Register(NoArgs("expect-no-message", [] {
        const auto* dialog = DialogQueue::Current();
        return dialog == nullptr ? ScriptOutcome::Ok()
                                 : ScriptOutcome::Fail(fmt::format("the dialog shows \"{}\"", dialog->message));
    }));
    table.Register(NoArgs("dismiss-message", [] {
        return DialogQueue::Dismiss() ? ScriptOutcome::Ok() : ScriptOutcome::Fail("no dialog shows");
    }));
    table.Register(TextCheck("expect-opened", "expect-opened PATH", ExpectOpened));
    table.Register(TextCheck("expect-file", "expect-file KEY", ExpectFile));
    table.Register(ExpectPref());
    table.Register(ExpectUrl());
    table.Register(ExpectClipboard());
    table.Register(HostGame());
    table.Register(Review());
    table.Register(WaitLoadCommand());
    table.Register(DiskFree());
}

}  // namespace app
