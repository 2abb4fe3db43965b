/*
 * Turns the catalogue, the search text and the stored chip settings into a scrolling list. The
 * filter yields record indices, and recycled rows turn those into buttons as they are bound. Typed
 * text, chips, toggled stars and a replaced catalogue lead to Filter(), which updates the rows,
 * the two message objects and the chips together. CreateModButtons may run many times, but the
 * input handlers are wired once. The filter reads columns owned by _records, so the two are
 * replaced as a pair.
 */
#include "app/catalogue/ModsPage.h"

#include "app/catalogue/ModsContainer.h"
#include "app/library/Favourites.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Resources.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLabel.h"

#include <algorithm>

namespace app {
namespace {

// A text of the UI table, or `fallback` when there are no tables.
std::string UiText(std::string_view entry, std::string_view fallback)
{
    const engine::Localization* localization = engine::Localization::Current();
    if (localization == nullptr) {
        return std::string(fallback);
    }
    // The lookup can also come back empty while tables are loaded, so a missing entry shows the
    // fallback too.
    return localization->FindString("UI", entry).value_or(std::string(fallback));
}

// Swaps the first occurrence and leaves a text without the placeholder as it is: "Version
// {version}" with "1.20" becomes "Version 1.20". The inserted value is not searched again.
std::string Replace(std::string text, std::string_view placeholder, std::string_view value)
{
    if (const auto at = text.find(placeholder); at != std::string::npos) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

}  // namespace

// Hands over the fields that are read and copied, base fields first. State built at run time, such
// as the filter and the shown indices, stays out.
void ModsPage::Fields(engine::FieldVisitor& visitor)
{
    BasePage::Fields(visitor);
    visitor.Field("_openModPageButtonTemplate", _openModPageButtonTemplate);
    visitor.Field("_parent", _parent);
    visitor.Field("_emptyState", _emptyState);
    visitor.Field("_scrollRect", _scrollRect);
    visitor.Field("_search", _search);
    visitor.Field("_noMatch", _noMatch);
    visitor.Field("_noMatchText", _noMatchText);
    visitor.Field("_clearButton", _clearButton);
    visitor.Field("_chips", _chips);
    visitor.Field("_chipOnColor", _chipOnColor);
    visitor.Field("_chipOffColor", _chipOffColor);
    visitor.Field("_spacing", _spacing, 0.0f, 1000.0f);
    visitor.Field("_padding", _padding, 0.0f, 1000.0f);
}

void ModsPage::Awake()
{
    BasePage::Awake();
    // The settings have to be loaded before the first build, which already filters by them.
    _settings = ModsFilterSettings::Load();
    CreateModButtons();
    _catalogueChanged = engine::ScopedSubscription(ModsContainer::OnChanged(), [this] { CreateModButtons(); });
    // A star toggled while only favourites show (here or on a mod's page
    // over the list) changes what the list holds; the scroll position stays
    // where it still fits.
    _favouritesChanged = engine::ScopedSubscription(Favourites::Current().OnChanged, [this](const std::string&) {
        // Without a favourites predicate the chip does not filter, so a star cannot change the
        // list and the pass is skipped.
        if (_settings.onlyFavourites && ModMarks::Favourite()) {
            Filter();
        }
    });
}

void ModsPage::OnDestroy()
{
    if (engine::InputField* search = _search.Get()) {
        search->Blur();
    }
}

std::string ModsPage::Query() const
{
    const engine::InputField* search = _search.Get();
    return search != nullptr ? search->Text() : std::string();
}

void ModsPage::CreateModButtons()
{
    const auto container = engine::Resources::Load<ModsContainer>(ModsContainer::kResourcePath);
    const OpenSelectedModPageButton* buttonTemplate = _openModPageButtonTemplate.Get();
    auto* content = _parent.Get() != nullptr ? engine::RectTransform::Cast(_parent.Get()) : nullptr;
    // The old filter goes first, because it refers to the columns of the catalogue that the next
    // line may release.
    _filter = nullptr;
    _records = container != nullptr ? container->Records() : nullptr;
    // A catalogue that cannot be drawn is treated as none: with _records null the filter stays
    // null as well, and Filter() shows the empty state.
    if (_records != nullptr && (buttonTemplate == nullptr || content == nullptr)) {
        engine::Log::ErrorFormat("ModsPage: the page needs a button template and a parent rect for the list");
        _records = nullptr;
    }
    if (_records != nullptr) {
        _filter = std::make_unique<ModsFilter>(_records->Columns());
        engine::RecycledRowsLayout layout;
        const auto* templateRect = engine::RectTransform::Cast(&buttonTemplate->GetTransform());
        layout.rowHeight = templateRect != nullptr ? templateRect->SizeDelta().y : 200.0f;
        layout.spacing = _spacing;
        layout.paddingTop = layout.paddingBottom = layout.paddingLeft = layout.paddingRight = _padding;
        // The row factory keeps this reference, not the raw pointer, and resolves it each time a
        // row is made. If the template no longer resolves, the factory returns null instead of a
        // row.
        engine::Ref<OpenSelectedModPageButton> original = _openModPageButtonTemplate;
        _rows.Attach(
            *content, _scrollRect.Get(), layout,
            [original](engine::GameObject& parent) -> engine::GameObject* {
                const OpenSelectedModPageButton* source = original.Get();
                OpenSelectedModPageButton* button = source != nullptr ? engine::Instantiate(*source, &parent) : nullptr;
                return button != nullptr ? &button->GetGameObject() : nullptr;
            },
            [this](engine::GameObject& row, std::size_t item) { BindRow(row, item); });
    }
    WireControls();
    Filter();
}

void ModsPage::WireControls()
{
    // CreateModButtons comes here on each rebuild. A second subscription would run the handlers
    // twice, and a chip clicked once would toggle on and straight off again.
    if (_isWired) {
        return;
    }
    _isWired = true;
    if (engine::InputField* search = _search.Get()) {
        search->OnValueChanged.Subscribe([this](const std::string&) {
            Filter();
            _rows.ScrollTo(0);
        });
    }
    if (engine::Button* clear = _clearButton.Get()) {
        clear->OnClick.Subscribe([this] { ClearSearchAndFilters(); });
    }
    // A button's position in _chips decides which chip it is, so an unset slot is skipped without
    // shifting the later ones. The index is captured by value because the handler outlives the
    // loop.
    for (std::size_t chip = 0; chip < _chips.size(); ++chip) {
        if (engine::Button* button = _chips[chip].Get()) {
            button->OnClick.Subscribe([this, chip] { ToggleChip(static_cast<int>(chip)); });
        }
    }
}

void ModsPage::ToggleChip(int chip)
{
    ModsFilterSettings settings = _settings;
    switch (static_cast<ModsChip>(chip)) {
    case ModsChip::Mods:
        settings.showMods = !settings.showMods;
        break;
    case ModsChip::Worlds:
        settings.showWorlds = !settings.showWorlds;
        break;
    case ModsChip::Skins:
        settings.showSkins = !settings.showSkins;
        break;
    case ModsChip::Version: {
        // Steps through the versions the catalogue names, then back to any.
        const std::vector<std::string> versions = _filter != nullptr ? _filter->Versions() : std::vector<std::string>{};
        // With versions 1.19 and 1.20 the clicks give 1.19, 1.20, any, then 1.19 again. A saved
        // version that the catalogue does not name is not found and goes back to any; with no
        // versions at all the choice stays at any.
        const auto at = std::find(versions.begin(), versions.end(), settings.gameVersion);
        if (settings.gameVersion.empty()) {
            settings.gameVersion = versions.empty() ? std::string() : versions.front();
        } else {
            settings.gameVersion =
                at == versions.end() || std::next(at) == versions.end() ? std::string() : *std::next(at);
        }
        break;
    }
    case ModsChip::Favourites:
        settings.onlyFavourites = !settings.onlyFavourites;
        break;
    case ModsChip::Installed:
        settings.onlyInstalled = !settings.onlyInstalled;
        break;
    case ModsChip::Order:
        // Cycles 0, 1, 2 and back to 0; the 3 has to match the number of ModsOrder values.
        settings.order = static_cast<ModsOrder>((static_cast<int>(settings.order) + 1) % 3);
        break;
    case ModsChip::Count:
        return;
    }
    SetFilterSettings(settings);
}

void ModsPage::SetFilterSettings(const ModsFilterSettings& settings)
{
    _settings = settings;
    _settings.Save();
    Filter();
    _rows.ScrollTo(0);
}

void ModsPage::ClearSearchAndFilters()
{
    ModsFilterSettings settings = _settings;
    settings.ClearFilters();
    // The cleared chips must be in place before the text changes, since that change runs Filter()
    // with _settings. With no text to clear there is no change to rely on, so the other branch
    // filters directly.
    _settings = settings;
    _settings.Save();
    if (engine::InputField* search = _search.Get(); search != nullptr && !search->Text().empty()) {
        search->SetText({});  // filters again through its change
    } else {
        Filter();
        _rows.ScrollTo(0);
    }
}

void ModsPage::Filter()
{
    const std::string query = Query();
    // Rows are bound through _shown, so it has to hold the new result before the row count
    // changes.
    _shown = _filter != nullptr ? _filter->Find(query, _settings) : std::vector<std::uint32_t>{};
    _rows.SetCount(_shown.size());
    const bool hasRecords = _records != nullptr && _records->Count() != 0;
    if (engine::GameObject* empty = _emptyState.Get()) {
        empty->SetActive(!hasRecords);
    }
    // The two message objects exclude each other: no records shows the empty state alone, while 50
    // records with none matching shows the no-match object alone.
    const bool hasNoMatch = hasRecords && _shown.empty();
    if (engine::GameObject* noMatch = _noMatch.Get()) {
        noMatch->SetActive(hasNoMatch);
    }
    if (engine::TextLabel* text = _noMatchText.Get(); text != nullptr && hasNoMatch) {
        text->SetText(query.empty()
                          ? UiText("Mods.NoMatchFilters", "No mods match these filters.")
                          : Replace(UiText("Mods.NoMatch", "No mods match \u201c{query}\u201d."), "{query}", query));
    }
    ShowChips();
}

void ModsPage::BindRow(engine::GameObject& row, std::size_t item)
{
    auto* button = row.GetComponent<OpenSelectedModPageButton>();
    if (button == nullptr || item >= _shown.size() || _records == nullptr) {
        return;
    }
    // The item is a place in the list, not in the catalogue: with _shown holding 4 and 9, item 1
    // is record 9. ShowMatch comes second because Setup writes the plain name over the label.
    button->Setup(_records->Record(_shown[item]));
    button->ShowMatch(Query());
}

void ModsPage::ShowChips()
{
    auto chip = [&](ModsChip which) -> engine::Button* {
        const auto index = static_cast<std::size_t>(which);
        return index < _chips.size() ? _chips[index].Get() : nullptr;
    };
    auto show = [&](ModsChip which, bool isOn, const std::string* text) {
        engine::Button* button = chip(which);
        if (button == nullptr) {
            return;
        }
        if (engine::Graphic* graphic = button->TargetGraphic()) {
            graphic->SetColor(isOn ? _chipOnColor : _chipOffColor);
        }
        // A null text leaves the label as it is; the version and order chips are the ones whose
        // labels change.
        if (text != nullptr) {
            if (engine::GameObject* label = button->GetGameObject().Find("Label")) {
                if (auto* textLabel = label->GetComponent<engine::TextLabel>()) {
                    textLabel->SetText(*text);
                }
            }
        }
    };
    show(ModsChip::Mods, _settings.showMods, nullptr);
    show(ModsChip::Worlds, _settings.showWorlds, nullptr);
    show(ModsChip::Skins, _settings.showSkins, nullptr);
    const std::string version =
        _settings.gameVersion.empty()
            ? UiText("Mods.Chip.AnyVersion", "Any version")
            : Replace(UiText("Mods.Chip.Version", "Version {version}"), "{version}", _settings.gameVersion);
    show(ModsChip::Version, !_settings.gameVersion.empty(), &version);
    // Favourites and installed are offered once their stores say what is.
    if (engine::Button* favourites = chip(ModsChip::Favourites)) {
        favourites->GetGameObject().SetActive(static_cast<bool>(ModMarks::Favourite()));
    }
    if (engine::Button* installed = chip(ModsChip::Installed)) {
        installed->GetGameObject().SetActive(static_cast<bool>(ModMarks::Installed()));
    }
    show(ModsChip::Favourites, _settings.onlyFavourites, nullptr);
    show(ModsChip::Installed, _settings.onlyInstalled, nullptr);
    const std::string order = _settings.order == ModsOrder::Name     ? UiText("Mods.Order.Name", "A to Z")
                              : _settings.order == ModsOrder::Newest ? UiText("Mods.Order.Newest", "Newest")
                                                                     : UiText("Mods.Order.Catalogue", "Featured");
    show(ModsChip::Order, _settings.order != ModsOrder::Catalogue, &order);
}

}  // namespace app
