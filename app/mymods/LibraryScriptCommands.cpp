/*
 * Builds the script commands that change or check the favourites, the installed index and the
 * loaded catalogue. Each builder returns a ScriptCommand whose parsing lambda checks the words and
 * gives either none or an action holding copies of the parsed values. The stores and the catalogue
 * are looked up inside the action, not while parsing, so an action works on whatever is current
 * when it runs. RecordId and CatalogueRecord are the steps that the builders share for the two
 * phases.
 */
#include "app/mymods/LibraryScriptCommands.h"

#include "app/catalogue/InstalledRecords.h"
#include "app/catalogue/ModsContainer.h"
#include "app/library/Favourites.h"
#include "app/library/InstalledMods.h"
#include "engine/data/Resources.h"
#include "engine/host/ScriptArgReader.h"
#include "engine/host/ScriptCommands.h"

#include <fmt/format.h>

#include <array>
#include <filesystem>
#include <limits>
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

// The record id every command starts with.
std::optional<std::string> RecordId(engine::ScriptArgReader& words)
{
    // The length bound is the one the favourites use, applied here to the installed and catalogue
    // commands too. The error quotes at most 40 bytes, so an overlong word does not flood the
    // message.
    auto id = words.Text(0);
    if (id && (id->empty() || id->size() > Favourites::kMaxIdBytes)) {
        words.Fail(fmt::format("'{}' is not a record id", id->substr(0, 40)));
        return std::nullopt;
    }
    return id;
}

// Null means either that the container did not load or that it has no such id; callers cannot tell
// the two apart. ExpectInstalled then falls back to the index, while CatalogueRevision fails.
std::shared_ptr<ModData> CatalogueRecord(const std::string& id)
{
    if (const auto container = engine::Resources::Load<ModsContainer>(ModsContainer::kResourcePath)) {
        const auto& records = container->Records();
        if (const auto index = records->Find(id)) {
            return records->Record(*index);
        }
    }
    return nullptr;
}

// One builder serves both directions: the flag is captured by value, because the lambda is called
// after this function has returned. SetFavourite("unfavourite", false) gives the usage
// "unfavourite ID" and an action that sets the star to false.
ScriptCommand SetFavourite(const std::string& name, bool isFavourite)
{
    std::string usage = name + " ID";
    return {name, usage, [isFavourite](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                // The count is checked first, so the id is looked at only when the number of words
                // is right. The other commands that take an id do the same.
                const auto id = words.Count(1, 1) ? RecordId(words) : std::nullopt;
                if (!id) {
                    return std::nullopt;
                }
                return [id = *id, isFavourite](ScriptContext&) {
                    Favourites::Current().Set(id, isFavourite);
                    return ScriptOutcome::Ok();
                };
            }};
}

ScriptCommand ExpectFavourite()
{
    const std::string usage = "expect-favourite ID yes|no";
    return {"expect-favourite", usage, [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                const auto id = words.Count(2, 2) ? RecordId(words) : std::nullopt;
                const auto answer = words.Choice(1, "expect-favourite", {"yes", "no"});
                if (!id || !answer) {
                    return std::nullopt;
                }
                // Choice gives the position of the word in its list: "yes" is 0, so wanted becomes
                // true, and "no" is 1, so it becomes false. The order of that list must therefore
                // stay as it is.
                return [id = *id, wanted = *answer == 0](ScriptContext&) {
                    const bool isFavourite = Favourites::Current().Contains(id);
                    return isFavourite == wanted
                               ? ScriptOutcome::Ok()
                               : ScriptOutcome::Fail(fmt::format("'{}' is {}starred", id, isFavourite ? "" : "not "));
                };
            }};
}

// The position in this table links a typed word to its state: ExpectInstalled offers the names in
// this order and uses the chosen index to get the state back. A new state needs a row here, a
// larger array size, an entry in that Choice call and a word in the usage text.
constexpr std::array<std::pair<InstallState, std::string_view>, 3> kStates = {
    std::pair{InstallState::NotInstalled, "none"},
    std::pair{InstallState::Installed, "installed"},
    std::pair{InstallState::UpdateAvailable, "update"},
};

// Used for the failure message only. A state without a row in the table shows as "?", so the
// message can still be built.
std::string_view StateName(InstallState state)
{
    for (const auto& [each, name] : kStates) {
        if (each == state) {
            return name;
        }
    }
    return "?";
}

ScriptCommand ExpectInstalled()
{
    const std::string usage = "expect-installed ID none|installed|update";
    return {"expect-installed", usage, [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                const auto id = words.Count(2, 2) ? RecordId(words) : std::nullopt;
                const auto choice =
                    words.Choice(1, "expect-installed", {kStates[0].second, kStates[1].second, kStates[2].second});
                if (!id || !choice) {
                    return std::nullopt;
                }
                // For example "update" is choice 2, and kStates.at(2).first is
                // InstallState::UpdateAvailable.
                return [id = *id, wanted = kStates.at(*choice).first](ScriptContext&) {
                    InstalledMods& installed = InstalledMods::Current();
                    InstallState state = InstallState::NotInstalled;
                    // A catalogue record lets StateOf decide between all the states. Without one
                    // there is no revision to compare with, so an entry in the index counts simply
                    // as installed, and expecting "update" for such an id fails.
                    if (const auto record = CatalogueRecord(id)) {
                        state = InstalledRecords::StateOf(*record);
                    } else if (installed.Find(id) != nullptr) {
                        state = InstallState::Installed;
                    }
                    return state == wanted ? ScriptOutcome::Ok()
                                           : ScriptOutcome::Fail(fmt::format("'{}' is marked {}, not {}", id,
                                                                             StateName(state), StateName(wanted)));
                };
            }};
}

ScriptCommand CatalogueRevision()
{
    const std::string usage = "catalogue-revision ID N";
    return {"catalogue-revision", usage, [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                const auto id = words.Count(2, 2) ? RecordId(words) : std::nullopt;
                // Zero is accepted and negative numbers are not; the upper bound is the largest
                // 32-bit signed integer.
                const auto revision = words.Integer(1, 0, std::numeric_limits<std::int32_t>::max());
                if (!id || !revision) {
                    return std::nullopt;
                }
                return [id = *id, revision = *revision](ScriptContext&) {
                    const auto record = CatalogueRecord(id);
                    if (record == nullptr) {
                        return ScriptOutcome::Fail(fmt::format("the catalogue has no record '{}'", id));
                    }
                    // Changes the record object in memory through the shared pointer. This action
                    // neither saves the change nor touches the installed entry, whose own data is
                    // what the new revision is later compared with.
                    record->Revision = revision;
                    return ScriptOutcome::Ok();
                };
            }};
}

ScriptCommand DeleteStoredFile()
{
    const std::string usage = "delete-stored-file ID";
    return {"delete-stored-file", usage, [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                const auto id = words.Count(1, 1) ? RecordId(words) : std::nullopt;
                if (!id) {
                    return std::nullopt;
                }
                return [id = *id](ScriptContext&) {
                    InstalledMods& installed = InstalledMods::Current();
                    // The pointer belongs to the index, so it is used at once and not kept in the
                    // action, where a reload or a removal could leave it dangling.
                    const InstalledMod* entry = installed.Find(id);
                    if (entry == nullptr) {
                        return ScriptOutcome::Fail(fmt::format("'{}' is not installed", id));
                    }
                    std::error_code ec;
                    // Only the file goes; the index is not told and no call here drops its entry.
                    // A file that is already gone is no error for std::filesystem::remove, so ec
                    // stays clear and the command succeeds.
                    std::filesystem::remove(installed.StoredFile(*entry), ec);
                    return ec ? ScriptOutcome::Fail(fmt::format("cannot delete the file of '{}': {}", id, ec.message()))
                              : ScriptOutcome::Ok();
                };
            }};
}

ScriptCommand ReloadLibrary()
{
    return {"reload-library", "reload-library",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                if (!words.Count(0, 0)) {
                    return std::nullopt;
                }
                return [](ScriptContext&) {
                    // Both stores are dropped before either is asked for again. The two Current()
                    // calls are made for their effect, so that the stores are read within this
                    // command and not at some later first use. Other actions must keep calling
                    // Current() afresh, since a reference taken before this point would refer to a
                    // dropped store.
                    Favourites::ForgetCurrent();
                    InstalledMods::ForgetCurrent();
                    Favourites::Current();
                    InstalledMods::Current();
                    return ScriptOutcome::Ok();
                };
            }};
}

}  // namespace

// The builders are local to this file, so a new command can be used only after it is registered
// here.
void RegisterLibraryScriptCommands(engine::ScriptCommandTable& table)
{
    table.Register(SetFavourite("favourite", true));
    table.Register(SetFavourite("unfavourite", false));
    table.Register(ExpectFavourite());
    table.Register(ExpectInstalled());
    table.Register(CatalogueRevision());
    table.Register(DeleteStoredFile());
    table.Register(ReloadLibrary());
}

}  // namespace app
