/*
 * Builds four script commands around the published catalogue and registers them in a command
 * table. Each factory returns a name, a usage text and a parser. The parser checks the words and
 * returns either an action holding its own copies of the arguments, or nothing when the words do
 * not fit. The action looks the catalogue up through WebCatalogue::Current() when it runs, not
 * when the script is parsed. Checks and picture loads advance while frames run, so the two waiting
 * commands step frames with context.Frame() and sleep briefly between them, up to a fixed number
 * of frames.
 */
#include "app/webcatalogue/CatalogueScriptCommands.h"

#include "app/webcatalogue/WebCatalogue.h"
#include "engine/host/ScriptArgReader.h"
#include "engine/host/ScriptCommands.h"
#include "engine/platform/Ed25519.h"

#include <fmt/format.h>

#include <chrono>
#include <thread>

namespace app::webcatalogue {
namespace {

using Args = std::vector<std::string>;
using engine::ScriptAction;
using engine::ScriptCommand;
using engine::ScriptContext;
using engine::ScriptOutcome;

// A check runs on real threads: frames with a short real pause, bounded.
constexpr int kMaxCheckFrames = 6000;
// With kMaxCheckFrames this gives a waiting command 6000 * 5 ms = 30 seconds of sleep, plus the
// time of the frames themselves, before it gives up.
constexpr auto kFramePause = std::chrono::milliseconds(5);

ScriptCommand SetCatalogue()
{
    return {"set-catalogue", "set-catalogue ADDRESS [KEY]",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                if (!words.Count(1, 2, "set-catalogue takes an address and, maybe, a public key")) {
                    return std::nullopt;
                }
                const std::string& address = args[0];
                const std::string key = args.size() > 1 ? args[1] : std::string();
                // Decoded even when no key was given; the result is looked at only for a non-empty
                // key. The length is tested as well as the decoding, because 32 bytes are exactly
                // 64 hex digits.
                const auto keyBytes = engine::Ed25519::FromHex(key);
                if (!key.empty() && (!keyBytes || keyBytes->size() != 32)) {
                    // The key is cut to 70 characters for the message: one that is a few digits
                    // too long still shows whole, and a very long word does not flood the log.
                    words.Fail(fmt::format("'{}' is not a public key of 64 hex digits", key.substr(0, 70)));
                    return std::nullopt;
                }
                // The address and key are captured by value, since `args` is only a reference lent
                // to the parser and the action runs after it returned.
                return [address, key](ScriptContext& context) {
                    WebCatalogue* catalogue = WebCatalogue::Current();
                    if (catalogue == nullptr) {
                        return ScriptOutcome::Fail("the app has no published catalogue service");
                    }
                    const bool isWeb = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
                    // Without a KEY, the one the catalogue already has stays in force.
                    if (!key.empty()) {
                        catalogue->SetPublicKey(key);
                    }
                    // SetUrl ends a running check and marks a new one as wanted; that one starts
                    // in a later Update, so this command returns before anything is fetched. Use
                    // refresh-catalogue to wait for it.
                    catalogue->SetUrl(isWeb ? address : context.ResolvePath(address).string());
                    return ScriptOutcome::Ok();
                };
            }};
}

ScriptCommand RefreshCatalogue()
{
    return {"refresh-catalogue", "refresh-catalogue",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                if (!words.Count(0, 0, "refresh-catalogue takes no words")) {
                    return std::nullopt;
                }
                return [](ScriptContext& context) {
                    WebCatalogue* catalogue = WebCatalogue::Current();
                    if (catalogue == nullptr) {
                        return ScriptOutcome::Fail("the app has no published catalogue service");
                    }
                    if (catalogue->Url().empty()) {
                        return ScriptOutcome::Fail("no catalogue address is set");
                    }
                    // Read before the check is requested, so that its end is seen as a higher
                    // count. If a check is already running, the command waits for that one instead
                    // of asking for another.
                    const int before = catalogue->FinishedChecks();
                    if (!catalogue->IsChecking()) {
                        catalogue->RequestCheck();
                    }
                    for (int i = 0; i < kMaxCheckFrames; ++i) {
                        // A frame that cannot run ends the command as Closed, which is kept apart
                        // from a failure of the catalogue.
                        if (!context.Frame()) {
                            return ScriptOutcome{engine::ScriptStatus::Closed, {}};
                        }
                        // Looked up again after each frame, because a frame may have destroyed the
                        // catalogue; the old pointer would then dangle. A catalogue that is gone
                        // ends the wait with Ok. So does a check that failed, since failed checks
                        // are counted as finished too: follow with expect-catalogue-version to
                        // test the outcome.
                        catalogue = WebCatalogue::Current();
                        if (catalogue == nullptr || catalogue->FinishedChecks() > before) {
                            return ScriptOutcome::Ok();
                        }
                        std::this_thread::sleep_for(kFramePause);
                    }
                    return ScriptOutcome::Fail("the catalogue check did not end within its bound");
                };
            }};
}

ScriptCommand ExpectCatalogueVersion()
{
    return {"expect-catalogue-version", "expect-catalogue-version N",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                // Count comes first, so Integer reads word 0 only when there is exactly one word.
                // The version may be 0 to 2^53 (9007199254740992).
                const auto wanted = words.Count(1, 1, "expect-catalogue-version takes a version")
                                        ? words.Integer(0, 0, std::int64_t{1} << 53)
                                        : std::nullopt;
                if (!wanted) {
                    return std::nullopt;
                }
                return [wanted = *wanted](ScriptContext&) {
                    const WebCatalogue* catalogue = WebCatalogue::Current();
                    // A missing catalogue counts as version 0, so "expect-catalogue-version 0"
                    // passes without one.
                    const std::int64_t shown = catalogue != nullptr ? catalogue->ShownVersion() : 0;
                    if (shown == wanted) {
                        return ScriptOutcome::Ok();
                    }
                    // The last failure is added when there is one, so a script log tells why an
                    // expected version did not appear, as in "version 3 (last check: ...)".
                    return ScriptOutcome::Fail(fmt::format("the catalogue shown is version {}{}", shown,
                                                           catalogue != nullptr && !catalogue->LastFailure().empty()
                                                               ? " (last check: " + catalogue->LastFailure() + ")"
                                                               : std::string()));
                };
            }};
}

ScriptCommand WaitCataloguePictures()
{
    return {"wait-catalogue-pictures", "wait-catalogue-pictures",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                if (!words.Count(0, 0, "wait-catalogue-pictures takes no words")) {
                    return std::nullopt;
                }
                return [](ScriptContext& context) {
                    // Pictures are read, fetched and decoded on real threads,
                    // and a picture that arrived takes its sprite in a frame.
                    for (int i = 0; i < kMaxCheckFrames; ++i) {
                        const WebCatalogue* catalogue = WebCatalogue::Current();
                        if (catalogue == nullptr) {
                            return ScriptOutcome::Fail("the app has no published catalogue service");
                        }
                        // Tested before the frame is run, so a loader that is already idle passes
                        // at once without advancing the app.
                        if (catalogue->Pictures().IsIdle()) {
                            return ScriptOutcome::Ok();
                        }
                        if (!context.Frame()) {
                            return ScriptOutcome{engine::ScriptStatus::Closed, {}};
                        }
                        std::this_thread::sleep_for(kFramePause);
                    }
                    return ScriptOutcome::Fail("the catalogue's pictures did not arrive within their bound");
                };
            }};
}

}  // namespace

void RegisterCatalogueScriptCommands(engine::ScriptCommandTable& table)
{
    table.Register(SetCatalogue());
    table.Register(RefreshCatalogue());
    table.Register(ExpectCatalogueVersion());
    table.Register(WaitCataloguePictures());
}

}  // namespace app::webcatalogue
