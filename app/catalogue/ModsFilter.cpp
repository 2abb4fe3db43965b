#include "app/catalogue/ModsFilter.h"

#include "engine/localization/Localization.h"
#include "engine/platform/Preferences.h"
#include "engine/text/Collator.h"
#include "engine/text/SearchFold.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace app {
namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// Ends every text in a blob, so that no match runs from one into the next
// (folded queries hold no control characters).
constexpr char kEnd = '\x1F';

// The preference keys of the chips and the order.
constexpr const char* kKindsKey = "mods.filter.kinds";
constexpr const char* kVersionKey = "mods.filter.version";
constexpr const char* kMarksKey = "mods.filter.marks";
constexpr const char* kOrderKey = "mods.filter.order";

ModMarks::Predicate& FavouritePredicate()
{
    static ModMarks::Predicate predicate;
    return predicate;
}
ModMarks::Predicate& InstalledPredicate()
{
    static ModMarks::Predicate predicate;
    return predicate;
}

std::string SelectedLanguage()
{
    const engine::Localization* localization = engine::Localization::Current();
    return localization != nullptr ? localization->SelectedLocale().Code() : std::string("en");
}

std::string Resolve(const engine::LocalizedString& reference, const std::string& language)
{
    if (reference.IsEmpty()) {
        return {};
    }
    const engine::Localization* localization = engine::Localization::Current();
    return localization != nullptr ? localization->GetString(reference.table, reference.entry, engine::Locale(language))
                                   : reference.GetLocalizedString();
}

// "4.3" as numbers, for ordering versions; words sort after numbers.
std::vector<long> VersionNumbers(std::string_view version)
{
    std::vector<long> numbers;
    std::size_t start = 0;
    while (start <= version.size()) {
        const std::size_t dot = std::min(version.find('.', start), version.size());
        long value = std::numeric_limits<long>::max();
        const std::string_view part = version.substr(start, dot - start);
        std::from_chars(part.data(), part.data() + part.size(), value);
        numbers.push_back(value);
        start = dot + 1;
    }
    return numbers;
}

}  // namespace

void ModsFilterSettings::ClearFilters()
{
    const ModsOrder keptOrder = order;
    *this = {};
    order = keptOrder;
}

ModsFilterSettings ModsFilterSettings::Load()
{
    ModsFilterSettings settings;
    const std::int32_t kinds = engine::Preferences::GetInt(kKindsKey, 0);
    settings.showMods = (kinds & 1) != 0;
    settings.showWorlds = (kinds & 2) != 0;
    settings.showSkins = (kinds & 4) != 0;
    settings.gameVersion = engine::Preferences::GetString(kVersionKey).substr(0, 64);
    const std::int32_t marks = engine::Preferences::GetInt(kMarksKey, 0);
    settings.onlyFavourites = (marks & 1) != 0;
    settings.onlyInstalled = (marks & 2) != 0;
    const std::int32_t order = engine::Preferences::GetInt(kOrderKey, 0);
    settings.order = order == 1 ? ModsOrder::Name : order == 2 ? ModsOrder::Newest : ModsOrder::Catalogue;
    return settings;
}

void ModsFilterSettings::Save() const
{
    const ModsFilterSettings stored = Load();
    // The store writes its file after each change: only what changed.
    const std::int32_t kinds = (showMods ? 1 : 0) | (showWorlds ? 2 : 0) | (showSkins ? 4 : 0);
    if (kinds != (stored.showMods ? 1 : 0) + (stored.showWorlds ? 2 : 0) + (stored.showSkins ? 4 : 0)) {
        engine::Preferences::SetInt(kKindsKey, kinds);
    }
    if (gameVersion != stored.gameVersion) {
        engine::Preferences::SetString(kVersionKey, gameVersion);
    }
    const std::int32_t marks = (onlyFavourites ? 1 : 0) | (onlyInstalled ? 2 : 0);
    if (marks != (stored.onlyFavourites ? 1 : 0) + (stored.onlyInstalled ? 2 : 0)) {
        engine::Preferences::SetInt(kMarksKey, marks);
    }
    if (order != stored.order) {
        engine::Preferences::SetInt(kOrderKey, static_cast<std::int32_t>(order));
    }
}

void ModMarks::SetFavourite(Predicate predicate)
{
    FavouritePredicate() = std::move(predicate);
}
void ModMarks::SetInstalled(Predicate predicate)
{
    InstalledPredicate() = std::move(predicate);
}
const ModMarks::Predicate& ModMarks::Favourite()
{
    return FavouritePredicate();
}
const ModMarks::Predicate& ModMarks::Installed()
{
    return InstalledPredicate();
}

struct ModsFilter::Texts {
    // The distinct folded texts, each ended by kEnd, and where each starts.
    std::string blob;
    std::vector<std::uint32_t> textStart;
    // Per record: its name and description in the language and in English.
    std::vector<std::array<std::uint32_t, 4>> recordTexts;
    // Per record: its folded tags, each ended by kEnd, and where they start.
    std::string tagBlob;
    std::vector<std::uint32_t> tagStart;
    // Collation keys of the names in the language, by text id (made when
    // an order by name is asked for).
    std::vector<std::string> sortKeys;
    bool hasSortKeys = false;
};

ModsFilter::ModsFilter(const std::vector<std::shared_ptr<ModData>>& records) : _records(records)
{
    // The versions each record names, as ids into one list.
    std::unordered_map<std::string, std::uint16_t> ids;
    _versionStart.reserve(records.size() + 1);
    for (const auto& record : records) {
        _versionStart.push_back(static_cast<std::uint32_t>(_versionIds.size()));
        if (record == nullptr) {
            continue;
        }
        std::string compact;
        for (const char c : record->Version) {
            if (c != ' ') {
                compact += c;
            }
        }
        std::size_t start = 0;
        while (start < compact.size()) {
            const std::size_t comma = std::min(compact.find(',', start), compact.size());
            std::string piece = compact.substr(start, comma - start);
            start = comma + 1;
            if (piece.empty()) {
                continue;
            }
            auto [it, isNew] = ids.try_emplace(piece, static_cast<std::uint16_t>(_versionNames.size()));
            if (isNew) {
                if (_versionNames.size() >= std::numeric_limits<std::uint16_t>::max()) {
                    ids.erase(it);
                    continue;
                }
                _versionNames.push_back(piece);
            }
            _versionIds.push_back(it->second);
        }
    }
    _versionStart.push_back(static_cast<std::uint32_t>(_versionIds.size()));
}

ModsFilter::~ModsFilter() = default;

std::vector<std::string> ModsFilter::Versions() const
{
    std::vector<std::string> versions = _versionNames;
    std::sort(versions.begin(), versions.end(), [](const std::string& a, const std::string& b) {
        const auto left = VersionNumbers(a);
        const auto right = VersionNumbers(b);
        return left != right ? left < right : a < b;
    });
    return versions;
}

void ModsFilter::Prepare()
{
    const std::string language = SelectedLanguage();
    if (_texts != nullptr && language == _language) {
        return;
    }
    _language = language;
    _texts = std::make_unique<Texts>();
    Texts& texts = *_texts;
    std::unordered_map<std::string, std::uint32_t> ids;
    auto textId = [&](const engine::LocalizedString& reference, const std::string& locale) -> std::uint32_t {
        if (reference.IsEmpty()) {
            return kNone;
        }
        std::string key = reference.table;
        key += kEnd;
        key += reference.entry;
        key += kEnd;
        key += locale;
        auto [it, isNew] = ids.try_emplace(std::move(key), static_cast<std::uint32_t>(texts.textStart.size()));
        if (isNew) {
            texts.textStart.push_back(static_cast<std::uint32_t>(texts.blob.size()));
            engine::text::AppendFolded(Resolve(reference, locale), texts.blob);
            texts.blob += kEnd;
        }
        return it->second;
    };
    const std::string english = "en";
    texts.recordTexts.reserve(_records.size());
    texts.tagStart.reserve(_records.size() + 1);
    for (const auto& record : _records) {
        std::array<std::uint32_t, 4> own{kNone, kNone, kNone, kNone};
        texts.tagStart.push_back(static_cast<std::uint32_t>(texts.tagBlob.size()));
        if (record != nullptr) {
            own[0] = textId(record->ModName(), language);
            own[1] = textId(record->Description(), language);
            if (language != english) {
                own[2] = textId(record->ModName(), english);
                own[3] = textId(record->Description(), english);
            }
            for (const std::string& tag : record->Tags) {
                engine::text::AppendFolded(tag, texts.tagBlob);
                texts.tagBlob += kEnd;
            }
        }
        texts.recordTexts.push_back(own);
    }
    texts.tagStart.push_back(static_cast<std::uint32_t>(texts.tagBlob.size()));
    texts.textStart.push_back(static_cast<std::uint32_t>(texts.blob.size()));
}

void ModsFilter::PrepareSortKeys()
{
    Texts& texts = *_texts;
    if (texts.hasSortKeys) {
        return;
    }
    texts.hasSortKeys = true;
    texts.sortKeys.assign(texts.textStart.size(), {});
    std::vector<bool> done(texts.textStart.size(), false);
    const engine::text::Collator collator(_language);
    for (std::size_t i = 0; i < _records.size(); ++i) {
        const std::uint32_t id = texts.recordTexts[i][0];
        if (id == kNone || done[id]) {
            continue;
        }
        done[id] = true;
        texts.sortKeys[id] = collator.SortKey(Resolve(_records[i]->ModName(), _language));
    }
}

bool ModsFilter::MatchesChips(std::size_t index, const ModsFilterSettings& settings) const
{
    const ModData& record = *_records[index];
    if (settings.showMods || settings.showWorlds || settings.showSkins) {
        const bool isShown = (record.Kind == ManualType::Mods && settings.showMods) ||
                             (record.Kind == ManualType::World && settings.showWorlds) ||
                             (record.Kind == ManualType::Skins && settings.showSkins);
        if (!isShown) {
            return false;
        }
    }
    if (!settings.gameVersion.empty() && _versionStart[index] != _versionStart[index + 1]) {
        bool names = false;
        for (std::uint32_t at = _versionStart[index]; at < _versionStart[index + 1]; ++at) {
            names = names || _versionNames[_versionIds[at]] == settings.gameVersion;
        }
        if (!names) {
            return false;
        }
    }
    if (settings.onlyFavourites && ModMarks::Favourite() && !ModMarks::Favourite()(record)) {
        return false;
    }
    if (settings.onlyInstalled && ModMarks::Installed() && !ModMarks::Installed()(record)) {
        return false;
    }
    return true;
}

std::vector<std::uint32_t> ModsFilter::Find(std::string_view query, const ModsFilterSettings& settings)
{
    // Spaces around the query are typing, not searching.
    const std::size_t first = query.find_first_not_of(' ');
    query = first == std::string_view::npos ? std::string_view{} : query.substr(first);
    query = query.substr(0, query.find_last_not_of(' ') + 1);
    const std::string folded = engine::text::FoldForSearch(query);
    std::vector<std::uint8_t> recordHit;
    if (!folded.empty()) {
        Prepare();
        const Texts& texts = *_texts;
        std::vector<std::uint8_t> textHit(texts.textStart.size(), 0);
        for (std::size_t at = texts.blob.find(folded); at != std::string::npos;) {
            const auto next = std::upper_bound(texts.textStart.begin(), texts.textStart.end(), at);
            const auto id = static_cast<std::size_t>(next - texts.textStart.begin()) - 1;
            textHit[id] = 1;
            at = texts.blob.find(folded, *next);
        }
        recordHit.assign(_records.size(), 0);
        for (std::size_t at = texts.tagBlob.find(folded); at != std::string::npos;) {
            const auto next = std::upper_bound(texts.tagStart.begin(), texts.tagStart.end(), at);
            const auto record = static_cast<std::size_t>(next - texts.tagStart.begin()) - 1;
            recordHit[record] = 1;
            at = texts.tagBlob.find(folded, *next);
        }
        for (std::size_t i = 0; i < _records.size(); ++i) {
            for (const std::uint32_t id : texts.recordTexts[i]) {
                if (id != kNone && textHit[id] != 0) {
                    recordHit[i] = 1;
                }
            }
        }
    }
    std::vector<std::uint32_t> found;
    found.reserve(_records.size());
    const bool hasChips = settings.HasAnyFilter();
    for (std::size_t i = 0; i < _records.size(); ++i) {
        if (_records[i] == nullptr || (!recordHit.empty() && recordHit[i] == 0)) {
            continue;
        }
        if (hasChips && !MatchesChips(i, settings)) {
            continue;
        }
        found.push_back(static_cast<std::uint32_t>(i));
    }
    if (settings.order == ModsOrder::Name) {
        Prepare();
        PrepareSortKeys();
        const Texts& texts = *_texts;
        static const std::string kEmpty;
        auto key = [&](std::uint32_t i) -> const std::string& {
            const std::uint32_t id = texts.recordTexts[i][0];
            return id != kNone ? texts.sortKeys[id] : kEmpty;
        };
        std::stable_sort(found.begin(), found.end(), [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
    } else if (settings.order == ModsOrder::Newest) {
        // ISO dates sort as text; records without one go last.
        std::stable_sort(found.begin(), found.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return _records[a]->Updated > _records[b]->Updated; });
    }
    return found;
}

std::pair<std::size_t, std::size_t> ModsFilter::MatchInName(std::string_view name, std::string_view query)
{
    const std::string folded = engine::text::FoldForSearch(query);
    if (folded.empty()) {
        return {std::string::npos, 0};
    }
    return engine::text::FoldedText(name).FindInSource(folded);
}

}  // namespace app
