#include "app/PlatformScriptCommands.h"

#include "engine/host/ScriptCommands.h"
#include "engine/platform/Desktop.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/RecordingDesktop.h"
#include "engine/platform/Settings.h"
#include "sdk/android/ContentOpener.h"
#include "sdk/android/DialogQueue.h"
#include "sdk/review/ReviewService.h"

#include <fmt/format.h>

#include <filesystem>
#include <optional>
#include <string>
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

bool Takes(const Args& args, std::size_t count, const char* usage, std::string& error)
{
    if (args.size() != count) {
        error = fmt::format("usage: {}", usage);
        return false;
    }
    return true;
}

// A command with one quoted text whose check compares it with something.
ScriptCommand TextCheck(std::string name, std::string usage, std::function<ScriptOutcome(const std::string&)> check)
{
    return {name, usage, [usage, check](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                if (!Takes(args, 1, usage.c_str(), error)) {
                    return std::nullopt;
                }
                auto text = engine::ScriptArgs::Text(args[0], error);
                if (!text) {
                    return std::nullopt;
                }
                return [text = *text, check](ScriptContext&) { return check(text); };
            }};
}

ScriptCommand NoArgs(std::string name, std::function<ScriptOutcome()> action)
{
    return {name, name, [name, action](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                if (!Takes(args, 0, name.c_str(), error)) {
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
                if (!Takes(args, 2, kExpectPrefUsage, error)) {
                    return std::nullopt;
                }
                auto value = engine::ScriptArgs::Text(args[1], error);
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
                if (args.size() == 1 && args[0] == "not-installed") {
                    return [](ScriptContext&) {
                        engine::Settings::OverrideStringList(sdk::android::ContentOpener::kCommandSetting,
                                                             {kMissingHostGame});
                        return ScriptOutcome::Ok();
                    };
                }
                if (args.size() == 1 && args[0] == "unsupported") {
                    return [](ScriptContext&) {
                        engine::Settings::OverrideStringList(sdk::android::ContentOpener::kCommandSetting, {});
                        return ScriptOutcome::Ok();
                    };
                }
                if (args.size() >= 2 && args[0] == "command") {
                    std::vector<std::string> words;
                    for (std::size_t i = 1; i < args.size(); ++i) {
                        auto word = engine::ScriptArgs::Text(args[i], error);
                        if (!word || word->empty()) {
                            if (error.empty()) {
                                error = "host-game command takes non-empty words";
                            }
                            return std::nullopt;
                        }
                        words.push_back(*word);
                    }
                    return [words](ScriptContext&) {
                        engine::Settings::OverrideStringList(sdk::android::ContentOpener::kCommandSetting, words);
                        return ScriptOutcome::Ok();
                    };
                }
                error = fmt::format("usage: {}", kHostGameUsage);
                return std::nullopt;
            }};
}

ScriptCommand Review()
{
    using sdk::review::ReviewErrorCode;
    using sdk::review::ReviewService;
    return {"review", kReviewUsage, [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                if (args.size() == 1 && (args[0] == "fail" || args[0] == "succeed")) {
                    const auto failure =
                        args[0] == "fail" ? ReviewErrorCode::ServiceUnavailable : ReviewErrorCode::NoError;
                    return [failure](ScriptContext&) {
                        ReviewService::SetRequestFailure(failure);
                        return ScriptOutcome::Ok();
                    };
                }
                if (args.size() == 2 && args[0] == "quota") {
                    const auto number = engine::ScriptArgs::Number(args[1], error);
                    if (!number || *number < 0 || *number > 1000 || *number != static_cast<int>(*number)) {
                        if (error.empty()) {
                            error = fmt::format("'{}' is not a count from 0 to 1000", args[1]);
                        }
                        return std::nullopt;
                    }
                    return [quota = static_cast<int>(*number)](ScriptContext&) {
                        ReviewService::SetQuota(quota);
                        return ScriptOutcome::Ok();
                    };
                }
                error = fmt::format("usage: {}", kReviewUsage);
                return std::nullopt;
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
}

}  // namespace app
