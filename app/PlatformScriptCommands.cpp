/*
 * Builds script commands that observe or steer what lies between the app and the platform:
 * dialogs, files handed over, links, shares, the clipboard, preferences, stored files, the review
 * service, free disk space and a running load. Each command is parsed into an action that owns
 * copies of its words and runs later. The expect commands read recorded or stored state, and the
 * steering ones set static state in the settings, ReviewService or TargetFile, which stays in
 * force for later commands. TextCheck, NoArgs and RecordCheck build the commands of a common
 * shape; wait-load alone drives frames itself.
 */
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
#include "engine/platform/Sha256.h"
#include "engine/platform/TargetFile.h"
#include "sdk/android/Activity.h"
#include "sdk/android/AndroidSide.h"
#include "sdk/android/ContentOpener.h"
#include "sdk/android/DialogQueue.h"
#include "sdk/android/Intent.h"
#include "sdk/review/ReviewService.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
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

// Folder below the persistent data path in which the KEY of the expect-file commands is looked up.
constexpr const char* kSaveFolder = "FillData";
// Used as the host game's command by host-game not-installed. It has to name nothing that exists,
// or the script would start a real program.
constexpr const char* kMissingHostGame = "/nonexistent/addonshelf-host-game";
// Each of these usage texts is both the usage given to the command table and the error for wrong
// words, so the two agree.
constexpr const char* kHostGameUsage = "host-game command WORD... | not-installed | unsupported";
constexpr const char* kReviewUsage = "review fail | succeed | quota N";
constexpr const char* kExpectPrefUsage = "expect-pref KEY VALUE";
constexpr const char* kDiskFreeUsage = "disk-free BYTES | unlimited";
constexpr const char* kExpectFileSizeUsage = "expect-file-size KEY BYTES";
constexpr const char* kExpectFileHashUsage = "expect-file-hash KEY SHA256";
constexpr const char* kExpectShareUsage = "expect-share type|subject|text|title \"TEXT\"";
// The largest file size a script may expect (1 PB).
constexpr std::int64_t kMostFileBytes = 1'000'000'000'000'000;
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
    // The parser outlives this call, so it holds copies of usage and check. The action in turn
    // copies the check and the text, because the words belong to the parsing step.
    return {std::move(name), usage,
            [usage, check](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                // Text is read only once the count is right; a wrong count and an unreadable text
                // leave by the same nullopt.
                auto text = Takes(words, 1, usage) ? words.Text(0) : std::nullopt;
                if (!text) {
                    return std::nullopt;
                }
                return [text = *text, check](ScriptContext&) { return check(text); };
            }};
}

// For commands without words, whose name is also their whole usage line. Extra words are an error
// and aren't ignored.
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

// Lists the texts for a failure message: a and b give "a", "b", and an empty list gives none. One
// empty text gives a pair of quotes, so it can be told from an empty list.
std::string Quoted(const std::vector<std::string>& texts)
{
    std::string list;
    for (const auto& text : texts) {
        list += (list.empty() ? "\"" : ", \"") + text + "\"";
    }
    return list.empty() ? "none" : list;
}

// Compares the whole message of the current dialog. The failure text tells a missing dialog from
// one with another message.
ScriptOutcome ExpectMessage(const std::string& text)
{
    const auto* dialog = DialogQueue::Current();
    if (dialog != nullptr && dialog->message == text) {
        return ScriptOutcome::Ok();
    }
    return ScriptOutcome::Fail(dialog == nullptr ? "no dialog shows"
                                                 : fmt::format("the dialog shows \"{}\"", dialog->message));
}

// Whether `opened` is the path or ends with it after a folder separator.
bool EndsWithPath(const std::string& opened, const std::string& path)
{
    // The added separator keeps a match to whole path parts: mods/a.zip matches /data/mods/a.zip
    // but not /data/oldmods/a.zip.
    return opened == path || opened.ends_with("/" + path);
}

// The expectations on a record of what went out (files to the host game,
// links), with a negative form: with no word the negative form wants
// nothing recorded at all.
ScriptCommand RecordCheck(std::string name, const std::string& usage, bool wantsIt,
                          const std::function<std::optional<std::vector<std::string>>(std::string&)>& recorded,
                          const std::function<bool(const std::string&, const std::string&)>& matches,
                          const std::string& what)
{
    // Builds both the positive and the negative commands. The record comes through a function that
    // is called when the action runs, so it includes what was opened after the script was parsed.
    return {
        std::move(name), usage,
        [usage, wantsIt, recorded, matches, what](const Args& args, std::string& error) -> std::optional<ScriptAction> {
            engine::ScriptArgReader words(args, error);
            // The positive form needs its word; the negative one may leave it out.
            if (!words.Count(wantsIt ? 1 : 0, 1, fmt::format("usage: {}", usage))) {
                return std::nullopt;
            }
            std::optional<std::string> wanted;
            // Without a word, wanted stays empty, which below means that any recorded item counts
            // as a match.
            if (!words.IsEmpty()) {
                wanted = words.Text(0);
                if (!wanted) {
                    return std::nullopt;
                }
            }
            return [wanted, wantsIt, recorded, matches, what](ScriptContext&) {
                std::string unavailable;
                const auto list = recorded(unavailable);
                // No list means that the record can't be had in this run, which fails both forms.
                // An empty list is a real answer: nothing went out.
                if (!list) {
                    return ScriptOutcome::Fail(unavailable);
                }
                bool isThere = false;
                for (const auto& item : *list) {
                    // True once one item matches, or with any item at all when no word was given.
                    isThere = isThere || !wanted || matches(item, *wanted);
                }
                // One comparison serves both forms. With the record a and b, expecting b passes
                // and expecting its absence fails; with an empty record it is the other way round.
                if (isThere == wantsIt) {
                    return ScriptOutcome::Ok();
                }
                return ScriptOutcome::Fail(fmt::format("{}: {}", what, Quoted(*list)));
            };
        }};
}

// The parameter is there to fit RecordCheck's signature; this record gives no reason for being
// unavailable.
std::optional<std::vector<std::string>> OpenedPaths(std::string&)
{
    return sdk::android::ContentOpener::OpenedPaths();
}

// Null when the current desktop is of another class. The cast is made on a pointer because a
// failed cast to a reference would throw; callers turn null into a failed outcome with a reason.
engine::RecordingDesktop* Recording()
{
    return dynamic_cast<engine::RecordingDesktop*>(&engine::Desktop::Current());
}

// Fills in the reason when it returns nullopt, which RecordCheck then reports as the failure.
std::optional<std::vector<std::string>> OpenedUrls(std::string& unavailable)
{
    const auto* recording = Recording();
    if (recording == nullptr) {
        unavailable = "opened links are recorded only in headless runs";
        return std::nullopt;
    }
    return recording->OpenedUrls();
}

// Pairs each record with its way of matching. Files match by the end of their path, so scripts
// needn't know the folder they were opened from, while links have to be equal in full.
void RegisterRecordChecks(engine::ScriptCommandTable& table)
{
    const auto samePath = EndsWithPath;
    const auto sameUrl = [](const std::string& opened, const std::string& url) { return opened == url; };
    constexpr const char* kOpened = "opened in the host game";
    constexpr const char* kLinks = "links opened";
    table.Register(RecordCheck("expect-opened", "expect-opened PATH", true, OpenedPaths, samePath, kOpened));
    table.Register(RecordCheck("expect-not-opened", "expect-not-opened [PATH]", false, OpenedPaths, samePath, kOpened));
    table.Register(RecordCheck("expect-url", "expect-url \"URL\"", true, OpenedUrls, sameUrl, kLinks));
    table.Register(RecordCheck("expect-no-url", "expect-no-url [\"URL\"]", false, OpenedUrls, sameUrl, kLinks));
}

// KEY is relative to the save folder. An absolute key would replace the folder, since that is how
// the path operator joins an absolute right-hand side.
std::filesystem::path StoredFile(const std::string& key)
{
    return engine::Paths::PersistentDataPath() / kSaveFolder / key;
}

ScriptOutcome ExpectFile(const std::string& key)
{
    const auto path = StoredFile(key);
    // With an error code the test doesn't throw; a path that can't be examined counts as no file,
    // just as a folder does.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        return ScriptOutcome::Ok();
    }
    return ScriptOutcome::Fail(fmt::format("no file {}", path.string()));
}

// The stored file KEY has BYTES bytes.
ScriptCommand ExpectFileSize()
{
    return {"expect-file-size", kExpectFileSizeUsage,
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                auto key = Takes(words, 2, kExpectFileSizeUsage) ? words.Text(0) : std::nullopt;
                // Read even after a wrong count, which does no harm to the result: key is empty
                // then, and the test below rejects the command.
                const auto bytes = words.Integer(1, 0, kMostFileBytes);
                if (!key || !bytes) {
                    return std::nullopt;
                }
                // The parse allowed no negative number, so the cast keeps the value and gives it
                // the type that file_size returns.
                return [key = *key, bytes = static_cast<std::uintmax_t>(*bytes)](ScriptContext&) {
                    const auto path = StoredFile(key);
                    std::error_code ec;
                    if (!std::filesystem::is_regular_file(path, ec)) {
                        return ScriptOutcome::Fail(fmt::format("no file {}", path.string()));
                    }
                    const auto size = std::filesystem::file_size(path, ec);
                    // The error has to be tested before the size is compared, since on failure
                    // file_size returns the largest value of its type and no real size. The file
                    // may have gone since the test above.
                    if (ec) {
                        return ScriptOutcome::Fail(fmt::format("{}: {}", path.string(), ec.message()));
                    }
                    return size == bytes ? ScriptOutcome::Ok()
                                         : ScriptOutcome::Fail(fmt::format("{} holds {} bytes", path.string(), size));
                };
            }};
}

// A SHA-256 digest has 256 bits, which at four bits a digit makes 64 digits. Uppercase digits are
// refused because the digest is later compared as text.
bool IsSha256Hex(const std::string& word)
{
    return word.size() == 64 && word.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The stored file KEY has this SHA-256 digest (64 lowercase hex digits).
ScriptCommand ExpectFileHash()
{
    return {"expect-file-hash", kExpectFileHashUsage,
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                auto key = Takes(words, 2, kExpectFileHashUsage) ? words.Text(0) : std::nullopt;
                auto digest = words.Text(1);
                if (digest && !IsSha256Hex(*digest)) {
                    // The word is cut to 80 characters, which keeps the message short when a
                    // script passes a very long one.
                    words.Fail(
                        fmt::format("'{}' is not a SHA-256 digest in 64 lowercase hex digits", digest->substr(0, 80)));
                }
                // The digest isn't tested by itself, yet it is dereferenced below: a missing
                // digest must have left the reader failed.
                if (!key || words.HasFailed()) {
                    return std::nullopt;
                }
                return [key = *key, digest = *digest](ScriptContext&) {
                    const auto path = StoredFile(key);
                    std::error_code ec;
                    if (!std::filesystem::is_regular_file(path, ec)) {
                        return ScriptOutcome::Fail(fmt::format("no file {}", path.string()));
                    }
                    std::string why;
                    const std::string seen = engine::Sha256::OfFile(path.string(), &why);
                    // An empty result means the file couldn't be hashed, with the reason in why.
                    // Reporting it here keeps a read error from looking like a wrong digest.
                    if (seen.empty()) {
                        return ScriptOutcome::Fail(fmt::format("{}: {}", path.string(), why));
                    }
                    return seen == digest ? ScriptOutcome::Ok()
                                          : ScriptOutcome::Fail(fmt::format("{} has SHA-256 {}", path.string(), seen));
                };
            }};
}

// The last share the app started: the send intent inside the chooser.
struct ShareSeen {
    // The struct owns neither intent, so it is meant for use within one action and not for
    // keeping. LastShare sets both pointers or leaves both null.
    const sdk::android::Intent* chooser = nullptr;
    const sdk::android::Intent* send = nullptr;
};

// Walks the started intents from newest to oldest and stops at the first chooser that wraps a send
// intent. Without an activity, or without such a chooser, both pointers stay null.
ShareSeen LastShare()
{
    using sdk::android::Intent;
    const auto* activity = sdk::android::AndroidSide::CurrentActivity();
    if (activity == nullptr) {
        return {};
    }
    const auto& started = activity->StartedIntents();
    for (auto it = started.rbegin(); it != started.rend(); ++it) {
        const Intent* chooser = it->As<Intent>();
        // Other activity starts are passed over, so a link opened after the share doesn't hide it.
        if (chooser == nullptr || chooser->Action() != Intent::kActionChooser) {
            continue;
        }
        const Intent* send = chooser->ObjectExtra(Intent::kExtraIntent).As<Intent>();
        // A chooser around something other than a send intent doesn't end the search; an older
        // share may still be found.
        if (send != nullptr && send->Action() == Intent::kActionSend) {
            return {chooser, send};
        }
    }
    return {};
}

// A field of the last share: its type, subject, text or the chooser's title.
ScriptCommand ExpectShare()
{
    return {"expect-share", kExpectShareUsage, [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                // Choice gives the position in this list: type 0, subject 1, text 2, title 3. The
                // selection in the action depends on these positions, so the list and the
                // selection have to change together.
                const auto field = Takes(words, 2, kExpectShareUsage)
                                       ? words.Choice(0, "expect-share", {"type", "subject", "text", "title"})
                                       : std::nullopt;
                auto text = words.Text(1);
                if (!field || !text) {
                    return std::nullopt;
                }
                // Keeps the field's word next to its position, for use in the failure message.
                return [field = *field, name = args[0], text = *text](ScriptContext&) {
                    using sdk::android::Intent;
                    const ShareSeen share = LastShare();
                    // Testing send is enough to use chooser as well, because LastShare sets both
                    // or neither.
                    if (share.send == nullptr) {
                        return ScriptOutcome::Fail("nothing was shared");
                    }
                    // The first three fields come from the send intent, while the title belongs to
                    // the chooser around it.
                    const std::string seen = field == 0   ? share.send->Type()
                                             : field == 1 ? share.send->StringExtra(Intent::kExtraSubject)
                                             : field == 2 ? share.send->StringExtra(Intent::kExtraText)
                                                          : share.chooser->StringExtra(Intent::kExtraTitle);
                    if (seen == text) {
                        return ScriptOutcome::Ok();
                    }
                    return ScriptOutcome::Fail(fmt::format("the share's {} is \"{}\"", name, seen));
                };
            }};
}

// Needs the recording desktop; with any other one the command fails and doesn't compare against
// the user's real clipboard.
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

// Compares a preference with a text, whether it was stored as a string or as an integer.
ScriptCommand ExpectPref()
{
    return {"expect-pref", kExpectPrefUsage, [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                auto value = Takes(words, 2, kExpectPrefUsage) ? words.Text(1) : std::nullopt;
                if (!value) {
                    return std::nullopt;
                }
                // The key is taken straight from args, which is within bounds because Takes has
                // confirmed two words.
                return [key = args[0], value = *value](ScriptContext&) {
                    // Without this test a missing key would go on to the defaults below, read as 0
                    // and pass expect-pref KEY 0.
                    if (!engine::Preferences::HasKey(key)) {
                        return ScriptOutcome::Fail(fmt::format("no preference \"{}\"", key));
                    }
                    const std::string text = engine::Preferences::GetString(key, "");
                    // An empty string read leads to the integer read, written in decimal: a stored
                    // integer 1 is compared as the text 1.
                    const std::string stored =
                        !text.empty() ? text : std::to_string(engine::Preferences::GetInt(key, 0));
                    if (stored == value) {
                        return ScriptOutcome::Ok();
                    }
                    return ScriptOutcome::Fail(fmt::format("preference \"{}\" holds {}", key, stored));
                };
            }};
}

// Each of the three forms overrides the same setting, the command ContentOpener uses for the host
// game, so the last one run wins. The override happens in the action and not at parsing; a script
// may therefore switch between forms along its way.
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
                        // An empty command list stands for no host game support, unlike
                        // not-installed, which sets a command whose program is missing.
                        engine::Settings::OverrideStringList(sdk::android::ContentOpener::kCommandSetting, {});
                        return ScriptOutcome::Ok();
                    };
                }
                // At least one word has to follow command. The bare word falls through to the
                // usage error at the end.
                if (words.Size() >= 2 && words.Is(0, "command")) {
                    std::vector<std::string> command;
                    // Starts at 1 to leave out the word command itself. For host-game command run
                    // fast the setting becomes run, fast.
                    for (std::size_t i = 1; i < words.Size(); ++i) {
                        auto word = words.Text(i);
                        // An empty word is refused at parsing, so an override set by this form
                        // holds no empty entries.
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

// Steers the review service's answers. The fail and succeed forms set or clear the failure of
// requests, and quota sets a count; neither form resets what the other has set.
ScriptCommand Review()
{
    using sdk::review::ReviewErrorCode;
    using sdk::review::ReviewService;
    return {"review", kReviewUsage, [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                if (words.Size() == 1 && (words.Is(0, "fail") || words.Is(0, "succeed"))) {
                    // Decided at parsing, so the action carries just the error code. NoError is
                    // what removes an earlier failure.
                    const auto failure =
                        words.Is(0, "fail") ? ReviewErrorCode::ServiceUnavailable : ReviewErrorCode::NoError;
                    return [failure](ScriptContext&) {
                        ReviewService::SetRequestFailure(failure);
                        return ScriptOutcome::Ok();
                    };
                }
                if (words.Size() == 2 && words.Is(0, "quota")) {
                    const auto number = words.Number(1);
                    // The range is tested before the conversion to int. A fraction is then refused
                    // because the conversion changes it: 2.5 becomes 2.
                    if (number && (*number < 0 || *number > 1000 || *number != static_cast<int>(*number))) {
                        words.Fail(fmt::format("'{}' is not a count from 0 to 1000", args[1]));
                    }
                    // Covers both a word that is no number and one refused just above, and so
                    // guards the dereference of number below.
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
    // The cast gives null for a page of another class as well as for an empty stack, so both fail
    // with one message.
    StackPages* stack = StackPages::Instance();
    LoadModPage* top = stack != nullptr ? dynamic_cast<LoadModPage*>(stack->GetCurrentPage()) : nullptr;
    if (top == nullptr) {
        return ScriptOutcome::Fail("the load-mod page is not on top");
    }
    // Frames run while this waits, and the page may be destroyed in one of them. The Ref is asked
    // again in each round, where the plain pointer top could dangle.
    const engine::Ref<LoadModPage> page(top);
    for (int frames = 0; frames < kLongestLoadFrames; ++frames) {
        if (page.Get() == nullptr) {
            return ScriptOutcome::Fail("the load-mod page went away during its load");
        }
        // The end of the load is tested before the read-out. A load that finishes between two
        // looks therefore fails a wait for 50 percent, even if its last read-out was higher.
        // Without a percent, a page that isn't loading passes at once, without running a frame.
        if (!page->IsLoading()) {
            return percent
                       ? ScriptOutcome::Fail(fmt::format("the load ended before the read-out showed {} %", *percent))
                       : ScriptOutcome::Ok();
        }
        // At least, and not equal, because the read-out may jump: going from 40 to 60 satisfies a
        // wait for 50.
        if (percent && page->LastProgress() >= *percent) {
            return ScriptOutcome::Ok();
        }
        // A false result means the app was closed. This is reported with the status Closed, apart
        // from a failed check.
        if (!context.Frame()) {
            return ScriptOutcome{engine::ScriptStatus::Closed, "closed while a mod loaded"};
        }
        // Headless frames take no time at all: wait for the transfer worker
        // to hand something over (at most a moment, as a display's frame).
        context.WaitForHandOver(std::chrono::milliseconds(1));
    }
    // Reached only after the full number of frames with the load still running and the percent, if
    // given, not reached. The limit keeps a hung load from blocking the script forever.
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
                    // From 1 to 99, since the percent form is for catching a load under way.
                    // Waiting for the end is the form without a word.
                    const auto number = words.Integer(0, 1, 99);
                    if (!number) {
                        return std::nullopt;
                    }
                    percent = static_cast<int>(*number);
                }
                // Takes the context by name, unlike the other actions of this file, because
                // WaitLoad runs frames through it.
                return [percent](ScriptContext& context) { return WaitLoad(context, percent); };
            }};
}

// Sets the free space that TargetFile reckons with, so that a script can play through a full disk
// without filling one.
ScriptCommand DiskFree()
{
    return {"disk-free", kDiskFreeUsage, [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                if (!Takes(words, 1, kDiskFreeUsage)) {
                    return std::nullopt;
                }
                // Empty means no limit, which differs from the limit 0, a disk with no space left.
                std::optional<std::uint64_t> limit;
                if (!words.Is(0, "unlimited")) {
                    const auto number = words.Number(0);
                    // The range comes before the cast, so that the value fits the integer type
                    // when it is converted back to find fractions. The top of 1e15 also lies in
                    // the range where a double holds whole numbers exactly.
                    if (number && (*number < 0 || *number > 1e15 ||
                                   *number != static_cast<double>(static_cast<std::uint64_t>(*number)))) {
                        words.Fail(fmt::format("'{}' is not a byte count", args[0]));
                    }
                    // Catches a word that is no number as well as a refused one, so number holds a
                    // value below.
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

// Registers all commands of this file, the four record checks through their own helper. The
// commands without words are written out here as small functions, since a single call to
// DialogQueue does their work.
void RegisterPlatformScriptCommands(engine::ScriptCommandTable& table)
{
    table.Register(TextCheck("expect-message", "expect-message \"TEXT\"", ExpectMessage));
    table.Register(NoArgs("expect-no-message", [] {
        const auto* dialog = DialogQueue::Current();
        return dialog == nullptr ? ScriptOutcome::Ok()
                                 : ScriptOutcome::Fail(fmt::format("the dialog shows \"{}\"", dialog->message));
    }));
    table.Register(NoArgs("dismiss-message", [] {
        // Fails when there was nothing to dismiss, so a script notices that an expected dialog
        // didn't appear.
        return DialogQueue::Dismiss() ? ScriptOutcome::Ok() : ScriptOutcome::Fail("no dialog shows");
    }));
    RegisterRecordChecks(table);
    table.Register(TextCheck("expect-file", "expect-file KEY", ExpectFile));
    table.Register(ExpectFileSize());
    table.Register(ExpectFileHash());
    table.Register(ExpectPref());
    table.Register(ExpectShare());
    table.Register(ExpectClipboard());
    table.Register(HostGame());
    table.Register(Review());
    table.Register(WaitLoadCommand());
    table.Register(DiskFree());
}

}  // namespace app
