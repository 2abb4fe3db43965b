/*
 * Loads the locale list and its string and asset tables from JSON, picks a locale to start with,
 * and answers text lookups with a fallback to the default locale. Initialize leads to LoadNow, at
 * once or a frame later; LoadNow fills `_locales` first, because both the tables and the startup
 * choice are resolved against that list. Lookups go through Find, which logs each distinct miss
 * once. SetSelectedLocale writes the choice to the data folder, where the next start reads it
 * back. Instances register themselves in `gCurrent`, which the static functions consult.
 */
#include "engine/localization/Localization.h"

#include "engine/async/Awaitables.h"
#include "engine/core/CoreContext.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/JsonFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace engine {
namespace {

// Set by the constructor and handed back by the destructor; it does not own the instance.
Localization* gCurrent = nullptr;

constexpr const char* kLocaleList = "Locales.json";
constexpr const char* kStoredChoice = "Localization.json";

// Gives the form in which locale codes key the tables. Loading, replacing and looking up must all
// use it, or "pt-BR" and "pt-br" would name different texts.
std::string LowerCode(std::string_view code)
{
    std::string lower(code);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// A list of names under `key`; errors name the file and the key.
std::vector<std::string> NameList(const nlohmann::json& document, const char* key, const std::string& label,
                                  bool isRequired)
{
    std::vector<std::string> names;
    const auto found = document.find(key);
    if (found == document.end()) {
        if (isRequired) {
            // Only a required list complains about its absence; an optional one is just empty. Bad
            // items are logged and skipped, so one wrong name does not lose the others.
            Log::ErrorFormat("{}: '{}' is missing", label, key);
        }
        return names;
    }
    if (!found->is_array()) {
        Log::ErrorFormat("{}: '{}' must be a list of names", label, key);
        return names;
    }
    for (const auto& item : *found) {
        if (!item.is_string() || item.get_ref<const std::string&>().empty()) {
            Log::ErrorFormat("{}: '{}' holds {}, not a name", label, key, JsonExcerpt(item));
            continue;
        }
        names.push_back(item.get<std::string>());
    }
    return names;
}

bool IsTableName(std::string_view name)
{
    // The name becomes a folder in the tables path, so dots and path separators are refused.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    });
}

}  // namespace

// Remembers the instance that was current, so that a nested one can give the place back when it is
// destroyed.
Localization::Localization(LocalizationSettings settings) : _settings(std::move(settings)), _previous(gCurrent)
{
    gCurrent = this;
}

Localization::~Localization()
{
    _life.Cancel();
    if (gCurrent == this) {
        gCurrent = _previous;
    }
}

Localization* Localization::Current()
{
    return gCurrent;
}

void Localization::Initialize()
{
    if (_isStarted) {
        return;
    }
    // Set before the load has happened, so a second call during the one-frame wait does not
    // schedule another load.
    _isStarted = true;
    // Without an active context there is no frame to wait for, so the tables are loaded before the
    // call returns.
    if (!CoreContext::HasActive()) {
        LoadNow();
        return;
    }
    LoadOnNextFrame(_life.Token()).Forget();
}

Task<> Localization::LoadOnNextFrame(CancellationToken token)
{
    // The destructor cancels the token, so the wait ends before `this` is
    // touched once the instance is gone.
    co_await NextFrame(token);
    LoadNow();
}

Task<> Localization::InitializationOperation(CancellationToken token)
{
    Localization* current = Current();
    if (current == nullptr || current->IsInitialized()) {
        co_return;
    }
    current->Initialize();
    co_await WaitUntil(
        [] {
            // Asks for the current instance again on each check instead of keeping the pointer,
            // since the first one may be destroyed during the wait; having none also ends it.
            const Localization* now = Current();
            return now == nullptr || now->IsInitialized();
        },
        token);
}

void Localization::LoadNow()
{
    _strings.clear();
    _assets.clear();
    if (!LoadLocaleList()) {
        // LoadLocaleList fails only before it reaches the tables, so they are empty here and the
        // list holds just the default locale.
        _locales = {_defaultLocale};
    }
    ChooseStartupLocale();
    // Set last, so whoever waits on IsInitialized finds both the tables and the selected locale in
    // place.
    _isInitialized = true;
    Log::InfoFormat("Localization: {} locales, selected '{}'", _locales.size(), _selected.Code());
}

bool Localization::LoadLocaleList()
{
    const auto file = _settings.tablesFolder / kLocaleList;
    const std::string label = file.string();
    JsonFileResult read = ReadJsonFile(file, label);
    if (!read.value) {
        Log::Error(read.error);
        return false;
    }
    const nlohmann::json& document = *read.value;
    if (!document.is_object()) {
        Log::ErrorFormat("{}: the locale list must be an object", label);
        return false;
    }
    _locales.clear();
    for (const std::string& code : NameList(document, "locales", label, true)) {
        if (!IsValidLocaleCode(code)) {
            // IndexOf searches the list built so far and ignores case, so "pt-br" after "pt-BR" is
            // reported as a duplicate.
            Log::ErrorFormat("{}: '{}' is not a language tag", label, code);
        } else if (IndexOf(Locale(code)) >= 0) {
            Log::ErrorFormat("{}: locale '{}' is listed twice", label, code);
        } else {
            _locales.emplace_back(code);
        }
    }
    if (_locales.empty()) {
        Log::ErrorFormat("{}: no usable locale", label);
        return false;
    }
    const auto defaultCode = document.find("default");
    // Resolved with the same rules as any request: a default of "de-AT" becomes "de" when only
    // that is listed.
    const auto listed = defaultCode != document.end() && defaultCode->is_string()
                            ? Available(defaultCode->get_ref<const std::string&>())
                            : std::nullopt;
    if (listed) {
        _defaultLocale = *listed;
    } else {
        Log::ErrorFormat("{}: 'default' must name a listed locale; using '{}'", label, _locales.front().Code());
        _defaultLocale = _locales.front();
    }
    // Needs the finished locale list, because each table is read as one file per listed locale.
    LoadTables(NameList(document, "stringTables", label, false), _strings);
    LoadTables(NameList(document, "assetTables", label, false), _assets);
    return true;
}

void Localization::LoadTables(const std::vector<std::string>& names, Tables& into)
{
    for (const std::string& name : names) {
        if (!IsTableName(name)) {
            Log::ErrorFormat("{}: '{}' is not a table name (letters, digits and '_')",
                             (_settings.tablesFolder / kLocaleList).string(), name);
            continue;
        }
        auto& table = into[name];
        for (const Locale& locale : _locales) {
            // Table "Menu" with locale "pt-BR" is read from Menu/pt-BR.json, in the list's own
            // spelling, but stored under "pt-br". A file that cannot be read costs only that
            // locale's texts, and lookups then fall back to the default locale.
            const auto file = _settings.tablesFolder / name / (locale.Code() + ".json");
            const std::string label = file.string();
            JsonFileResult read = ReadJsonFile(file, label);
            if (!read.value) {
                Log::Error(read.error);
                continue;
            }
            // end() stands for "not found" when the document is no object, so a single test covers
            // both cases.
            const auto entries = read.value->is_object() ? read.value->find("entries") : read.value->end();
            if (entries == read.value->end() || !entries->is_object()) {
                Log::ErrorFormat("{}: 'entries' must be an object of texts", label);
                continue;
            }
            Entries& target = table[LowerCode(locale.Code())];
            for (const auto& [key, value] : entries->items()) {
                if (key.empty()) {
                    Log::ErrorFormat("{}: an entry without a name", label);
                } else if (!value.is_string()) {
                    Log::ErrorFormat("{}: entry '{}' holds {}, not a text", label, key, value.type_name());
                } else {
                    target.emplace(key, value.get<std::string>());
                }
            }
        }
    }
}

void Localization::ChooseStartupLocale()
{
    struct Candidate {
        const char* rule;
        std::string code;
    };
    // Order is priority. With "en" and "de" listed, a stored "fr" and desktop languages "de-AT",
    // "en", the stored choice is logged as not available and "de-AT" selects "de"; "en" is never
    // tried.
    std::vector<Candidate> candidates;
    if (!_settings.requestedLocale.empty()) {
        candidates.push_back({"the requested locale", _settings.requestedLocale});
    }
    if (auto stored = ReadStoredChoice()) {
        candidates.push_back({"the stored choice", *stored});
    }
    for (const std::string& code : _settings.desktopLanguages) {
        candidates.push_back({"the desktop language", code});
    }
    for (const Candidate& candidate : candidates) {
        if (auto locale = Available(candidate.code)) {
            _selected = *locale;
            return;
        }
        Log::InfoFormat("Localization: {} '{}' is not available", candidate.rule, candidate.code);
    }
    _selected = _defaultLocale;
}

std::optional<Locale> Localization::Available(std::string_view code) const
{
    if (!IsValidLocaleCode(code)) {
        return std::nullopt;
    }
    const Locale wanted{std::string(code)};
    // The exact match gets a full pass of its own first, so "pt-BR" wins over a "pt" listed before
    // it. The second pass accepts only tags without a dash: "en-GB" is not served by "en-US".
    for (const Locale& locale : _locales) {
        if (locale == wanted) {
            return locale;
        }
    }
    // "de-AT" is served by "de" when no closer locale is offered.
    for (const Locale& locale : _locales) {
        if (locale.Code().find('-') == std::string::npos && locale.Language() == wanted.Language()) {
            return locale;
        }
    }
    return std::nullopt;
}

int Localization::IndexOf(const Locale& locale) const
{
    const auto found = std::find(_locales.begin(), _locales.end(), locale);
    return found == _locales.end() ? -1 : static_cast<int>(found - _locales.begin());
}

void Localization::SetSelectedLocale(const Locale& locale)
{
    // Takes listed locales only, ignoring case, without the language fallback of Available:
    // "de-AT" throws when just "de" is listed.
    const int index = IndexOf(locale);
    if (index < 0) {
        throw std::invalid_argument(fmt::format("locale '{}' is not available", locale.Code()));
    }
    if (_locales[static_cast<std::size_t>(index)] == _selected) {
        return;
    }
    _selected = _locales[static_cast<std::size_t>(index)];
    StoreChoice();
    Log::InfoFormat("Localization: selected '{}'", _selected.Code());
    // Listeners get a copy, so one that selects another locale from inside the callback does not
    // change the value this call is still passing on.
    const Locale selected = _selected;
    OnSelectedLocaleChanged.Invoke(selected);
}

// The result points into the tables and is null on a miss at any of the three levels; Find copies
// the text before returning it.
const std::string* Localization::Lookup(const Tables& tables, std::string_view table, std::string_view entry,
                                        const Locale& locale)
{
    const auto byTable = tables.find(table);
    if (byTable == tables.end()) {
        return nullptr;
    }
    const auto byLocale = byTable->second.find(LowerCode(locale.Code()));
    if (byLocale == byTable->second.end()) {
        return nullptr;
    }
    const auto found = byLocale->second.find(entry);
    return found == byLocale->second.end() ? nullptr : &found->second;
}

std::optional<std::string> Localization::Find(const Tables& tables, std::string_view kind, std::string_view table,
                                              std::string_view entry, const Locale& locale) const
{
    if (const std::string* text = Lookup(tables, table, entry, locale)) {
        return *text;
    }
    auto report = [&](std::string_view what) {
        auto key = std::make_tuple(std::string(kind), std::string(table), std::string(entry), locale.Code());
        // insert tells whether the key is new, so a text asked for every frame is logged once per
        // kind, table, entry and locale. An empty `what` means the default locale had the text,
        // which is only worth an info line.
        if (_reported.insert(std::move(key)).second) {
            if (what.empty()) {
                Log::InfoFormat("Localization: {} table '{}' has no entry '{}' for '{}'; using '{}'", kind, table,
                                entry, locale.Code(), _defaultLocale.Code());
            } else {
                Log::ErrorFormat("Localization: {} table '{}' has no entry '{}' for '{}'{}", kind, table, entry,
                                 locale.Code(), what);
            }
        }
    };
    // Skipped when the default locale was the one asked for, as the same lookup has just failed.
    if (!(locale == _defaultLocale)) {
        if (const std::string* text = Lookup(tables, table, entry, _defaultLocale)) {
            report("");
            return *text;
        }
    }
    report(" nor for the default locale");
    return std::nullopt;
}

std::optional<std::string> Localization::FindString(std::string_view table, std::string_view entry) const
{
    return FindString(table, entry, _selected);
}

std::optional<std::string> Localization::FindString(std::string_view table, std::string_view entry,
                                                    const Locale& locale) const
{
    // A replacement hides the loaded table of that name completely: an entry it lacks is sought in
    // its own default-locale texts, not in the loaded ones.
    const bool isReplaced = _replacedStrings.find(table) != _replacedStrings.end();
    return Find(isReplaced ? _replacedStrings : _strings, "string", table, entry, locale);
}

std::string Localization::GetString(std::string_view table, std::string_view entry) const
{
    return GetString(table, entry, _selected);
}

std::string Localization::GetString(std::string_view table, std::string_view entry, const Locale& locale) const
{
    auto text = FindString(table, entry, locale);
    // A missing text shows as its entry name.
    return text ? std::move(*text) : std::string(entry);
}

std::string Localization::CurrentText(std::string_view table, std::string_view entry, std::string_view fallback)
{
    // Usable with no instance or before loading has finished; both give the fallback without
    // logging a miss.
    if (const Localization* localization = Current(); localization != nullptr && localization->IsInitialized()) {
        if (auto text = localization->FindString(table, entry)) {
            return std::move(*text);
        }
    }
    return std::string(fallback);
}

std::optional<std::string> Localization::FindAssetPath(std::string_view table, std::string_view entry,
                                                       const Locale& locale) const
{
    return Find(_assets, "asset", table, entry, locale);
}

std::filesystem::path Localization::StoredChoiceFile() const
{
    // An empty path means choices are not kept: StoreChoice and ReadStoredChoice both return early
    // on it.
    return _settings.dataFolder.empty() ? std::filesystem::path{} : _settings.dataFolder / kStoredChoice;
}

void Localization::StoreChoice() const
{
    const auto file = StoredChoiceFile();
    if (file.empty()) {
        return;
    }
    const nlohmann::json document = {{"selectedLocale", _selected.Code()}};
    std::string error;
    // A failed write is only logged; the new locale still applies for this run.
    if (!WriteFileAtomically(file, document.dump(2) + "\n", error)) {
        Log::ErrorFormat("Localization: cannot store the chosen locale in {}: {}", file.string(), error);
    }
}

std::optional<std::string> Localization::ReadStoredChoice() const
{
    const auto file = StoredChoiceFile();
    if (file.empty()) {
        return std::nullopt;
    }
    // Read once, at start: what an interrupted write left goes first.
    RemoveAtomicLeftover(file);
    std::error_code ec;
    // No file is the normal state before a first choice, so it is not logged. symlink_status does
    // not follow links, so a link with a missing target counts as present and goes on to the read.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        return std::nullopt;
    }
    // The file holds one language tag; anything near this size is not ours.
    JsonFileResult read = ReadJsonFile(file, file.string(), JsonLimits{4, 64 * 1024});
    if (!read.value) {
        Log::Error(read.error);
        return std::nullopt;
    }
    const auto code = read.value->is_object() ? read.value->find("selectedLocale") : read.value->end();
    if (code == read.value->end() || !code->is_string()) {
        Log::ErrorFormat("{}: 'selectedLocale' must be a language tag", file.string());
        return std::nullopt;
    }
    // Not checked as a tag here; ChooseStartupLocale passes it to Available, which rejects
    // malformed codes.
    return code->get<std::string>();
}

// LANGUAGE entries come first, then one locale variable. LANGUAGE "de_AT:de" with LANG
// "de_DE.UTF-8" gives "de-AT", "de", "de-DE".
std::vector<std::string> Localization::DesktopLanguages()
{
    std::vector<std::string> codes;
    auto add = [&](std::string_view value) {
        if (auto code = LocaleCodeFromPosix(value);
            code && std::find(codes.begin(), codes.end(), *code) == codes.end()) {
            codes.push_back(*code);
        }
    };
    if (const char* list = std::getenv("LANGUAGE"); list != nullptr) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            add(rest.substr(0, colon));
            // npos + 1 would wrap to 0 and hand back the same text forever, hence the separate
            // case for the last item.
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
            add(value);
            // The first non-empty variable decides even when it yields no code: LC_ALL set to "C"
            // hides LANG.
            break;
        }
    }
    return codes;
}

// Returns the earlier replacement, not the loaded table, so a caller can put it back later; it is
// empty the first time.
Localization::TableTexts Localization::ReplaceStringTable(std::string table, TableTexts byLocale)
{
    auto& replaced = _replacedStrings[table];
    TableTexts old;
    old.swap(replaced);
    for (auto& [code, entries] : byLocale) {
        replaced[LowerCode(code)] = std::move(entries);
    }
    // Misses reported for the old texts may be found now.
    std::erase_if(_reported, [&](const auto& key) { return std::get<1>(key) == table; });
    return old;
}

}  // namespace engine
