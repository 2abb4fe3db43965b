/*
 * Gives scripts commands to change and check the favourites and the installed index. Each builder
 * returns a command whose parser checks the arguments and yields either an error or an action; the
 * action carries its own copies of the arguments and does the work when run. Actions ask for the
 * current stores at that moment instead of holding on to them, which matters because
 * reload-library replaces both. Checks report a mismatch as a failed outcome.
 */
#include "app/library/LibraryScriptCommands.h"

#include "app/catalogue/ModsContainer.h"
#include "app/library/Favourites.h"
#include "app/library/InstalledMods.h"
#include "engine/data/Resources.h"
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

// Checks the count before looking at the first argument, which is taken to be a record id whenever
// arguments are expected. Ids follow the limit of the favourites store, so 256 bytes pass and 257
// do not; the error quotes only the first 40.
bool Takes(const Args& args, std::size_t count, const std::string& usage, std::string& error)
{
    if (args.size() != count) {
        error = fmt::format("usage: {}", usage);
        return false;
    }
    if (count > 0 && (args[0].empty() || args[0].size() > Favourites::kMaxIdBytes)) {
        error = fmt::format("'{}' is not a record id", args[0].substr(0, 40));
        return false;
    }
    return true;
}

// Walks the list and returns the first record with that id, passing over null records. The result
// is null both when the catalogue cannot be loaded and when it lacks the id.
std::shared_ptr<ModData> CatalogueRecord(const std::string& id)
{
    if (const auto container = engine::Resources::Load<ModsContainer>(ModsContainer::kResourcePath)) {
        for (const auto& record : container->GetModDatas()) {
            if (record != nullptr && record->Id() == id) {
                return record;
            }
        }
    }
    return nullptr;
}

ScriptCommand SetFavourite(std::string name, bool isFavourite)
{
    std::string usage = name + " ID";
    // The parser captures the usage text and the wanted state by value, since both outlive this
    // call inside the returned command.
    return {name, usage, [usage, isFavourite](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                if (!Takes(args, 1, usage, error)) {
                    return std::nullopt;
                }
                return [id = args[0], isFavourite](ScriptContext&) {
                    Favourites::Current().Set(id, isFavourite);
                    return ScriptOutcome::Ok();
                };
            }};
}

ScriptCommand ExpectFavourite()
{
    const std::string usage = "expect-favourite ID yes|no";
    return {"expect-favourite", usage, [usage](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                if (!Takes(args, 2, usage, error)) {
                    return std::nullopt;
                }
                // The word is checked while parsing, so a typo is a usage error and not taken for
                // "no" when the action compares it.
                if (args[1] != "yes" && args[1] != "no") {
                    error = fmt::format("usage: {}", usage);
                    return std::nullopt;
                }
                return [id = args[0], wanted = args[1] == "yes"](ScriptContext&) {
                    const bool isFavourite = Favourites::Current().Contains(id);
                    return isFavourite == wanted
                               ? ScriptOutcome::Ok()
                               : ScriptOutcome::Fail(fmt::format("'{}' is {}starred", id, isFavourite ? "" : "not "));
                };
            }};
}

// Used in both directions: to read the wanted state from an argument and to name states in failure
// messages. A new state needs a row here, or scripts cannot ask for it and messages show "?".
constexpr std::array kStates = {
    std::pair{InstallState::NotInstalled, "none"},
    std::pair{InstallState::Installed, "installed"},
    std::pair{InstallState::UpdateAvailable, "update"},
};

const char* StateName(InstallState state)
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
    return {"expect-installed", usage, [usage](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                if (!Takes(args, 2, usage, error)) {
                    return std::nullopt;
                }
                // Stays empty when no row matches, which tells an unknown word apart from the
                // valid state "none".
                std::optional<InstallState> wanted;
                for (const auto& [state, name] : kStates) {
                    if (args[1] == name) {
                        wanted = state;
                    }
                }
                if (!wanted) {
                    error = fmt::format("usage: {}", usage);
                    return std::nullopt;
                }
                return [id = args[0], wanted = *wanted](ScriptContext&) {
                    InstalledMods& installed = InstalledMods::Current();
                    InstallState state = InstallState::NotInstalled;
                    // Without a catalogue record there is nothing to compare with, so the result
                    // can only be "none" or "installed". Find also drops an entry whose file has
                    // gone, so this check can itself change the index.
                    if (const auto record = CatalogueRecord(id)) {
                        state = installed.StateOf(*record);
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
    return {"catalogue-revision", usage, [usage](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                if (!Takes(args, 2, usage, error)) {
                    return std::nullopt;
                }
                // Limited to 0 up to the largest 32-bit signed value; on failure the error text
                // comes from the parser of integers.
                const auto revision =
                    engine::ScriptArgs::Integer(args[1], 0, std::numeric_limits<std::int32_t>::max(), error);
                if (!revision) {
                    return std::nullopt;
                }
                return [id = args[0], revision = *revision](ScriptContext&) {
                    const auto record = CatalogueRecord(id);
                    if (record == nullptr) {
                        return ScriptOutcome::Fail(fmt::format("the catalogue has no record '{}'", id));
                    }
                    // Changes the record object itself and saves nothing here.
                    // InstalledMods::IsNewer treats any revision other than the installed one as
                    // newer, so lowering the number counts as well as raising it.
                    record->Revision = revision;
                    return ScriptOutcome::Ok();
                };
            }};
}

// Removes only the file and leaves the index entry alone, unlike InstalledMods::Remove. The entry
// goes the next time the index looks at it, so a following expect-installed with "none" exercises
// that path.
ScriptCommand DeleteStoredFile()
{
    const std::string usage = "delete-stored-file ID";
    return {"delete-stored-file", usage, [usage](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                if (!Takes(args, 1, usage, error)) {
                    return std::nullopt;
                }
                return [id = args[0]](ScriptContext&) {
                    InstalledMods& installed = InstalledMods::Current();
                    // Find has just confirmed that the file exists, so an entry whose file was
                    // already gone is reported as not installed.
                    const InstalledMod* entry = installed.Find(id);
                    if (entry == nullptr) {
                        return ScriptOutcome::Fail(fmt::format("'{}' is not installed", id));
                    }
                    std::error_code ec;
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
                if (!args.empty()) {
                    error = "usage: reload-library";
                    return std::nullopt;
                }
                return [](ScriptContext&) {
                    // Both stores must be forgotten first, because Current keeps a store whose
                    // path is unchanged. Asking for them again right away reads the files within
                    // this command, not at some later use.
                    Favourites::ForgetCurrent();
                    InstalledMods::ForgetCurrent();
                    Favourites::Current();
                    InstalledMods::Current();
                    return ScriptOutcome::Ok();
                };
            }};
}

}  // namespace

// Both favourite commands come from one builder and differ only in name and wanted state.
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
