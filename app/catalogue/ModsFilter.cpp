/*
 * Answers a search over the catalogue's columns with the indices of the matching records, in the
 * order asked for. Find folds the query, has Prepare gather the folded names and descriptions in
 * one blob, scans that blob and the tags, then applies the chips through MatchesChips and sorts.
 * The blob and the sort keys are kept between calls until the selected language changes.
 * PrepareSortKeys works on what Prepare built, so Prepare must run first. The chips and the order
 * persist in the preferences, and the tests for favourite and installed records come from outside
 * through ModMarks.
 */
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

// Stands for "no text" among text ids, which count up from 0.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// Ends every text in a blob, so that no match runs from one into the next.
constexpr char kEnd = CatalogueColumns::kTagEnd;

// The preference keys of the chips and the order.
constexpr const char* kKindsKey = "mods.filter.kinds";
constexpr const char* kVersionKey = "mods.filter.version";
constexpr const char* kMarksKey = "mods.filter.marks";
constexpr const char* kOrderKey = "mods.filter.order";

// A static inside a function is constructed at its first use, so a predicate can be set at any
// point of startup.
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

// Looks the entry up in the given language rather than the selected one, which lets Prepare fetch
// English too. Without a Localization the language is ignored.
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
    // With `<=`, an empty part still counts: "4." gives 4 and then the maximum.
    while (start <= version.size()) {
        const std::size_t dot = std::min(version.find('.', start), version.size());
        // from_chars leaves the value alone when it finds no number, so a word keeps the maximum.
        // "4.10" becomes {4, 10} and sorts after "4.3", which plain text order would reverse.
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
    // The reset below returns every member to its default, so the order is set aside first.
    const ModsOrder keptOrder = order;
    *this = {};
    order = keptOrder;
}

ModsFilterSettings ModsFilterSettings::Load()
{
    ModsFilterSettings settings;
    // One bit per kind: 5 is 1 + 4 and turns on mods and skins. Save packs the same bits.
    const std::int32_t kinds = engine::Preferences::GetInt(kKindsKey, 0);
    settings.showMods = (kinds & 1) != 0;
    settings.showWorlds = (kinds & 2) != 0;
    settings.showSkins = (kinds & 4) != 0;
    // Keeps at most 64 bytes of whatever was stored.
    settings.gameVersion = engine::Preferences::GetString(kVersionKey).substr(0, 64);
    const std::int32_t marks = engine::Preferences::GetInt(kMarksKey, 0);
    settings.onlyFavourites = (marks & 1) != 0;
    settings.onlyInstalled = (marks & 2) != 0;
    const std::int32_t order = engine::Preferences::GetInt(kOrderKey, 0);
    // Save writes the enumerator's own number, so Name has to be 1 and Newest 2 for the choice to
    // come back. Any other number means the catalogue's order.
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

// An empty predicate is allowed: MatchesChips then ignores the chip.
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

// What Prepare builds for one language. A text id is an index into `textStart`, which has one
// closing entry more than there are texts, so text `id` spans `textStart[id]` up to `textStart[id
// + 1]`.
struct ModsFilter::Texts {
    // The distinct folded texts, each ended by kEnd, and where each starts.
    std::string blob;
    std::vector<std::uint32_t> textStart;
    // Per record: its name and description in the language and in English.
    std::vector<std::array<std::uint32_t, 4>> recordTexts;
    // Collation keys of the names in the language, by text id (made when
    // an order by name is asked for).
    std::vector<std::string> sortKeys;
    bool hasSortKeys = false;
};

ModsFilter::ModsFilter(const CatalogueColumns& records) : _records(records) {}

// Defined below Texts because destroying `_texts` needs the complete type.
ModsFilter::~ModsFilter() = default;

std::vector<std::string> ModsFilter::Versions() const
{
    std::vector<std::string> versions;
    versions.reserve(_records.versionNames.Size());
    for (std::size_t i = 0; i < _records.versionNames.Size(); ++i) {
        versions.emplace_back(_records.versionNames.At(i));
    }
    // The text decides between versions with equal numbers, such as "4.03" and "4.3", so the order
    // is the same each time.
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
    // Only the language is compared, so the texts are reused as long as it stays the same. A
    // rebuild starts from a new Texts, which discards the sort keys as well.
    if (_texts != nullptr && language == _language) {
        return;
    }
    _language = language;
    _texts = std::make_unique<Texts>();
    Texts& texts = *_texts;
    // Text ids by table entry, in the language and in English.
    std::array<std::unordered_map<std::uint64_t, std::uint32_t>, 2> ids;
    // Returns the id of a table entry's text, and folds and appends the text only when the key is
    // first met in that language. Records that share an entry thus share an id. The new id is the
    // size of `textStart` before the push, which is the index the push fills.
    auto textId = [&](std::uint64_t key, std::size_t record, bool isName, bool isEnglish) -> std::uint32_t {
        if (key == CatalogueColumns::kNoKey) {
            return kNone;
        }
        auto [it, isNew] = ids[isEnglish ? 1 : 0].try_emplace(key, static_cast<std::uint32_t>(texts.textStart.size()));
        if (isNew) {
            texts.textStart.push_back(static_cast<std::uint32_t>(texts.blob.size()));
            const engine::LocalizedString reference = isName ? _records.Name(record) : _records.Description(record);
            engine::text::AppendFolded(Resolve(reference, isEnglish ? std::string("en") : _language), texts.blob);
            texts.blob += kEnd;
        }
        return it->second;
    };
    const bool isEnglish = language == "en";
    texts.recordTexts.reserve(_records.Count());
    for (std::size_t i = 0; i < _records.Count(); ++i) {
        std::array<std::uint32_t, 4> own{kNone, kNone, kNone, kNone};
        own[0] = textId(_records.NameKey(i), i, true, false);
        own[1] = textId(_records.DescriptionKey(i), i, false, false);
        // When the language is English, slots 2 and 3 stay kNone, so the same texts are not stored
        // and searched twice.
        if (!isEnglish) {
            own[2] = textId(_records.NameKey(i), i, true, true);
            own[3] = textId(_records.DescriptionKey(i), i, false, true);
        }
        texts.recordTexts.push_back(own);
    }
    // The closing entry: a hit in the last text also finds a start behind it, which Find
    // dereferences.
    texts.textStart.push_back(static_cast<std::uint32_t>(texts.blob.size()));
}

void ModsFilter::PrepareSortKeys()
{
    Texts& texts = *_texts;
    if (texts.hasSortKeys) {
        return;
    }
    texts.hasSortKeys = true;
    // Sized by text id, so the slots of descriptions, English texts and the closing entry stay
    // empty.
    texts.sortKeys.assign(texts.textStart.size(), {});
    std::vector<bool> done(texts.textStart.size(), false);
    const engine::text::Collator collator(_language);
    for (std::size_t i = 0; i < _records.Count(); ++i) {
        const std::uint32_t id = texts.recordTexts[i][0];
        // Names shared by several records get their key once. The key is made from the name
        // itself, not from its folded form.
        if (id == kNone || done[id]) {
            continue;
        }
        done[id] = true;
        texts.sortKeys[id] = collator.SortKey(Resolve(_records.Name(i), _language));
    }
}

// The groups of chips must all agree, while within the kinds one match is enough. With no kind
// chip on, every kind passes.
bool ModsFilter::MatchesChips(std::size_t index, const ModsFilterSettings& settings) const
{
    if (settings.showMods || settings.showWorlds || settings.showSkins) {
        const ManualType kind = _records.Kind(index);
        const bool isShown = (kind == ManualType::Mods && settings.showMods) ||
                             (kind == ManualType::World && settings.showWorlds) ||
                             (kind == ManualType::Skins && settings.showSkins);
        if (!isShown) {
            return false;
        }
    }
    const std::uint32_t firstVersion = _records.versionStarts[index];
    const std::uint32_t endVersion = _records.versionStarts[index + 1];
    // A record that names no versions has an empty range and passes any chosen version. Reading
    // `index + 1` relies on `versionStarts` having one entry more than there are records.
    if (!settings.gameVersion.empty() && firstVersion != endVersion) {
        bool names = false;
        for (std::uint32_t at = firstVersion; at < endVersion; ++at) {
            names = names || _records.versionNames.At(_records.versionIds[at]) == settings.gameVersion;
        }
        if (!names) {
            return false;
        }
    }
    const std::string_view id = _records.ids.At(index);
    // A mark whose predicate was never set filters nothing.
    if (settings.onlyFavourites && ModMarks::Favourite() && !ModMarks::Favourite()(id)) {
        return false;
    }
    if (settings.onlyInstalled && ModMarks::Installed() && !ModMarks::Installed()(id)) {
        return false;
    }
    return true;
}

std::vector<std::uint32_t> ModsFilter::Find(std::string_view query, const ModsFilterSettings& settings)
{
    // Spaces around the query are typing, not searching.
    const std::size_t first = query.find_first_not_of(' ');
    query = first == std::string_view::npos ? std::string_view{} : query.substr(first);
    // For an empty query find_last_not_of returns npos, and npos + 1 wraps to 0, which leaves the
    // query empty.
    query = query.substr(0, query.find_last_not_of(' ') + 1);
    const std::string folded = engine::text::FoldForSearch(query);
    const std::size_t count = _records.Count();
    // Stays empty when there is no text to search for, and the loop below then lets every record
    // through to the chips.
    std::vector<std::uint8_t> recordHit;
    if (!folded.empty()) {
        Prepare();
        const Texts& texts = *_texts;
        std::vector<std::uint8_t> textHit(texts.textStart.size(), 0);
        // Visits each matching text once. With "cave" and "hut" the starts are {0, 5, 9}: "ut" is
        // found at 6, the first start above 6 is 9 at index 2, so the id is 1, and the search
        // resumes at 9.
        for (std::size_t at = texts.blob.find(folded); at != std::string::npos;) {
            const auto next = std::upper_bound(texts.textStart.begin(), texts.textStart.end(), at);
            const auto id = static_cast<std::size_t>(next - texts.textStart.begin()) - 1;
            textHit[id] = 1;
            at = texts.blob.find(folded, *next);
        }
        recordHit.assign(count, 0);
        const std::string& tags = _records.tags;
        const std::vector<std::uint32_t>& tagStarts = _records.tagStarts;
        for (std::size_t at = tags.find(folded); at != std::string::npos;) {
            // Records without tags share their start with the next record, and upper_bound steps
            // over them: with starts {0, 4, 4, 9} a hit at 5 belongs to record 2, not 1.
            const auto next = std::upper_bound(tagStarts.begin(), tagStarts.end(), at);
            const auto record = static_cast<std::size_t>(next - tagStarts.begin()) - 1;
            recordHit[record] = 1;
            // The record's tags end where the next record's start.
            at = tags.find(folded, *next);
        }
        // Adds the text hits to the tag hits; one of a record's four texts is enough.
        for (std::size_t i = 0; i < count; ++i) {
            for (const std::uint32_t id : texts.recordTexts[i]) {
                if (id != kNone && textHit[id] != 0) {
                    recordHit[i] = 1;
                }
            }
        }
    }
    std::vector<std::uint32_t> found;
    found.reserve(count);
    const bool hasChips = settings.HasAnyFilter();
    for (std::size_t i = 0; i < count; ++i) {
        if (!recordHit.empty() && recordHit[i] == 0) {
            continue;
        }
        if (hasChips && !MatchesChips(i, settings)) {
            continue;
        }
        found.push_back(static_cast<std::uint32_t>(i));
    }
    if (settings.order == ModsOrder::Name) {
        // Needed here as well, since an empty query skipped the call above.
        Prepare();
        PrepareSortKeys();
        const Texts& texts = *_texts;
        static const std::string kEmpty;
        auto key = [&](std::uint32_t i) -> const std::string& {
            const std::uint32_t id = texts.recordTexts[i][0];
            // Records without a name compare as empty and come first. The stable sort leaves equal
            // names in catalogue order.
            return id != kNone ? texts.sortKeys[id] : kEmpty;
        };
        std::stable_sort(found.begin(), found.end(), [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
    } else if (settings.order == ModsOrder::Newest) {
        // ISO dates sort as text; records without one go last.
        std::stable_sort(found.begin(), found.end(), [&](std::uint32_t a, std::uint32_t b) {
            return _records.updated.At(a) > _records.updated.At(b);
        });
    }
    return found;
}

// Gives the place of a match in the name as written, or npos and 0 when the query folds to
// nothing. Spaces around the query are not stripped here as they are in Find.
std::pair<std::size_t, std::size_t> ModsFilter::MatchInName(std::string_view name, std::string_view query)
{
    const std::string folded = engine::text::FoldForSearch(query);
    if (folded.empty()) {
        return {std::string::npos, 0};
    }
    return engine::text::FoldedText(name).FindInSource(folded);
}

}  // namespace app
