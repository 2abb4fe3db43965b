// What the mods list shows: the records that match the search text (name,
// description and tags, in the selected language and in English, folded
// for case and accents), the chosen kinds, the user's game version
// (records that name no version always match), and, when asked, only
// favourites or only installed mods; in catalogue order, by name (the
// language's collation rules) or newest first.
//
// The folded texts are made once per language, the first time a search
// needs them, and shared between records that name the same table entry,
// so a keystroke costs one scan of the distinct texts and one pass over
// the records' columns; no record object is made.
#pragma once

#include "app/catalogue/CatalogueColumns.h"
#include "app/catalogue/ManualType.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class ModsOrder { Catalogue = 0, Name = 1, Newest = 2 };

// The chips and the order. Kept in the preferences (Load and Save).
struct ModsFilterSettings {
    // Kinds shown; none set shows every kind.
    bool showMods = false;
    bool showWorlds = false;
    bool showSkins = false;
    // The user's game version; empty matches every record.
    std::string gameVersion;
    bool onlyFavourites = false;
    bool onlyInstalled = false;
    ModsOrder order = ModsOrder::Catalogue;

    bool HasAnyFilter() const
    {
        return showMods || showWorlds || showSkins || !gameVersion.empty() || onlyFavourites || onlyInstalled;
    }
    // Every chip off (the order stays).
    void ClearFilters();

    static ModsFilterSettings Load();
    void Save() const;
};

// Whether a record, by its id, is a favourite or installed: set by whoever
// keeps those stores. Unset, the chip is not offered and does not filter.
class ModMarks {
public:
    using Predicate = std::function<bool(std::string_view id)>;
    static void SetFavourite(Predicate predicate);
    static void SetInstalled(Predicate predicate);
    static const Predicate& Favourite();
    static const Predicate& Installed();
};

class ModsFilter {
public:
    // The catalogue's columns, in catalogue order; they must outlive the
    // filter.
    explicit ModsFilter(const CatalogueColumns& records);
    ~ModsFilter();
    ModsFilter(const ModsFilter&) = delete;
    ModsFilter& operator=(const ModsFilter&) = delete;

    // The indices of the records that match, in the asked order.
    std::vector<std::uint32_t> Find(std::string_view query, const ModsFilterSettings& settings);

    // The versions the catalogue names, oldest first (by their numbers).
    std::vector<std::string> Versions() const;

    // The part of `name` that `query` matches (folded), as a byte range;
    // npos when none.
    static std::pair<std::size_t, std::size_t> MatchInName(std::string_view name, std::string_view query);

    // The language whose texts the filter reads now (the selected one).
    const std::string& Language() const { return _language; }

private:
    struct Texts;
    // Makes the folded texts (and sort keys) for the selected language
    // when it changed since they were made.
    void Prepare();
    void PrepareSortKeys();
    bool MatchesChips(std::size_t index, const ModsFilterSettings& settings) const;

    const CatalogueColumns& _records;
    std::string _language;
    std::unique_ptr<Texts> _texts;
};

}  // namespace app
