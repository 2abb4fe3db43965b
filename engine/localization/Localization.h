// The localization layer: the list of locales the app offers (in a fixed
// order), the selected locale with its change event, and the string and
// asset tables, keyed by table and entry.
//
// Content lives in one folder (content/Localization):
//     Locales.json           {"default": "en", "locales": ["en", "de", ...],
//                             "stringTables": ["UI", ...], "assetTables": ["Flags"]}
//     <Table>/<code>.json    {"entries": {"Title": "Addon Shelf", ...}}
// String tables map entries to texts; asset tables map entries to resource
// paths, loaded through Resources. A broken table file is reported with its
// name and the entry at fault, and the rest still loads.
//
// Initialization is asynchronous: Initialize() returns at once and the
// tables are ready on a later frame; code that needs them awaits
// InitializationOperation(). The start-up locale is, in order: the requested
// locale (the --locale option), the user's stored choice, the desktop's
// preferred languages, the default locale; an unknown code falls to the next
// rule with one log line. Every change of the selected locale is stored in
// the data folder, written whole.
//
// An entry missing for a locale falls back to the default locale, logged once
// per entry and locale. One instance is current at a time (the one
// constructed last and still alive). Main thread only.
#pragma once

#include "engine/async/Task.h"
#include "engine/core/CancellationToken.h"
#include "engine/core/Event.h"
#include "engine/data/Resources.h"
#include "engine/localization/Locale.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace engine {

struct LocalizationSettings {
    // The folder with Locales.json and the tables.
    std::filesystem::path tablesFolder;
    // Where the user's choice is kept; empty keeps nothing.
    std::filesystem::path dataFolder;
    // A locale asked for on the command line; empty when none.
    std::string requestedLocale;
    // The desktop's preferred languages, most preferred first.
    std::vector<std::string> desktopLanguages;
};

class Localization {
public:
    explicit Localization(LocalizationSettings settings);
    ~Localization();
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    static Localization* Current();

    // Starts loading the tables; they are ready from a later frame on (at
    // once when no runtime runs). Calling it again does nothing.
    void Initialize();
    bool IsInitialized() const { return _isInitialized; }
    // Completes once the current instance is initialized (starting it when
    // needed), or at once when there is none.
    static Task<> InitializationOperation(CancellationToken token = {});

    const std::vector<Locale>& AvailableLocales() const { return _locales; }
    const Locale& DefaultLocale() const { return _defaultLocale; }
    const Locale& SelectedLocale() const { return _selected; }
    // The index of `locale` in the available list, or -1.
    int IndexOf(const Locale& locale) const;
    // Selects an available locale, stores the choice and raises
    // OnSelectedLocaleChanged. Throws std::invalid_argument for a locale
    // that is not available; selecting the current one does nothing.
    void SetSelectedLocale(const Locale& locale);
    Event<const Locale&> OnSelectedLocaleChanged;

    // The text of an entry for the selected locale or a given one, falling
    // back to the default locale; nothing when neither has it (logged once).
    std::optional<std::string> FindString(std::string_view table, std::string_view entry) const;
    std::optional<std::string> FindString(std::string_view table, std::string_view entry, const Locale& locale) const;
    // The same, giving the entry's name when no locale has it, so that a
    // label never goes blank without a trace.
    std::string GetString(std::string_view table, std::string_view entry) const;
    std::string GetString(std::string_view table, std::string_view entry, const Locale& locale) const;
    // The entry's text in the current instance's selected locale, or
    // `fallback` while no instance has its tables loaded (or none has it).
    static std::string CurrentText(std::string_view table, std::string_view entry, std::string_view fallback);
    // The resource path an asset entry names for the locale, with the same
    // fallback.
    std::optional<std::string> FindAssetPath(std::string_view table, std::string_view entry,
                                             const Locale& locale) const;
    template <class T>
    std::shared_ptr<T> GetAsset(std::string_view table, std::string_view entry, const Locale& locale) const
    {
        const auto path = FindAssetPath(table, entry, locale);
        return path ? Resources::Load<T>(*path) : nullptr;
    }

    // Puts texts from elsewhere (a published catalogue) in place of a string
    // table's files, for every locale at once: entries by locale code.
    // Lookups in the table use only these from now on, with the same
    // fallback to the default locale; a reload of the files keeps them.
    // Gives back the texts it replaced, so that a caller with many can free
    // them away from the frame.
    using TableTexts = std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;
    TableTexts ReplaceStringTable(std::string table, TableTexts byLocale);

    // The file that keeps the user's choice.
    std::filesystem::path StoredChoiceFile() const;
    // The desktop's preferred languages from the environment (LANGUAGE,
    // LC_ALL, LC_MESSAGES, LANG), as language tags.
    static std::vector<std::string> DesktopLanguages();

private:
    using Entries = std::map<std::string, std::string, std::less<>>;
    // Entries by table, then by lower-case locale code.
    using Tables = std::map<std::string, std::map<std::string, Entries, std::less<>>, std::less<>>;

    Task<> LoadOnNextFrame(CancellationToken token);
    void LoadNow();
    bool LoadLocaleList();
    void LoadTables(const std::vector<std::string>& names, Tables& into);
    void ChooseStartupLocale();
    std::optional<Locale> Available(std::string_view code) const;
    std::optional<std::string> Find(const Tables& tables, std::string_view kind, std::string_view table,
                                    std::string_view entry, const Locale& locale) const;
    static const std::string* Lookup(const Tables& tables, std::string_view table, std::string_view entry,
                                     const Locale& locale);
    void StoreChoice() const;
    std::optional<std::string> ReadStoredChoice() const;

    LocalizationSettings _settings;
    Localization* _previous = nullptr;
    CancellationTokenSource _life;
    bool _isStarted = false;
    bool _isInitialized = false;
    std::vector<Locale> _locales;
    Locale _defaultLocale{"en"};
    Locale _selected{"en"};
    Tables _strings;
    Tables _replacedStrings;
    Tables _assets;
    // Fallbacks and misses already reported, by kind, table, entry, locale.
    mutable std::set<std::tuple<std::string, std::string, std::string, std::string>, std::less<>> _reported;
};

}  // namespace engine
