// The mods page: a search field and filter chips above the list of
// catalogue records. The list makes only the rows in view (plus a margin)
// and binds them as it scrolls; each row is an OpenSelectedModPageButton
// set up with its record. Without a usable catalogue it shows its
// empty-state object (the failed load has logged one error line naming the
// file); when nothing matches the search and the chips, its no-match
// object, whose button clears both.
// The list is built again, in place, whenever the catalogue is replaced
// (ModsContainer::OnChanged), keeping its scroll position.
#pragma once

#include "app/catalogue/ModsContainer.h"
#include "app/catalogue/ModsFilter.h"
#include "app/catalogue/OpenSelectedModPageButton.h"
#include "app/pages/BasePage.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecycledRows.h"
#include "engine/ui/ScrollRect.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

class ModsPage : public BasePage {
public:
    // Loads the catalogue and shows its records as the search and the
    // chips allow. Called when the page is made; again when the catalogue
    // changed (the scroll position is kept where it still fits).
    void CreateModButtons();
    void Fields(engine::FieldVisitor& visitor) override;

    // What the list shows now: indices into the catalogue's records.
    const std::vector<std::uint32_t>& ShownRecords() const { return _shown; }
    const ModsFilterSettings& FilterSettings() const { return _settings; }
    // Changes the chips (and remembers them) and shows the result.
    void SetFilterSettings(const ModsFilterSettings& settings);
    // Empties the search and turns every chip off.
    void ClearSearchAndFilters();
    // The text searched for now.
    std::string Query() const;
    const engine::RecycledRows& Rows() const { return _rows; }
    engine::RecycledRows& Rows() { return _rows; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Filter();
    void BindRow(engine::GameObject& row, std::size_t item);
    void WireControls();
    void ShowChips();
    void ToggleChip(int chip);

    engine::Ref<OpenSelectedModPageButton> _openModPageButtonTemplate;
    engine::Ref<engine::Transform> _parent;
    engine::Ref<engine::GameObject> _emptyState;
    engine::ScopedSubscription _catalogueChanged;
    engine::ScopedSubscription _favouritesChanged;
    engine::Ref<engine::ScrollRect> _scrollRect;
    engine::Ref<engine::InputField> _search;
    engine::Ref<engine::GameObject> _noMatch;
    engine::Ref<engine::TextLabel> _noMatchText;
    engine::Ref<engine::Button> _clearButton;
    // Chips, in the order of ModsChip.
    std::vector<engine::Ref<engine::Button>> _chips;
    engine::Color _chipOnColor{0.98f, 0.76f, 0.25f, 1.0f};
    engine::Color _chipOffColor{0.2f, 0.27f, 0.36f, 1.0f};
    float _spacing = 24.0f;
    float _padding = 32.0f;

    // Null without a usable catalogue; the filter reads its columns.
    std::shared_ptr<const CompactCatalogue> _records;
    std::unique_ptr<ModsFilter> _filter;
    ModsFilterSettings _settings;
    std::vector<std::uint32_t> _shown;
    engine::RecycledRows _rows;
    bool _isWired = false;
};

// The chips, as listed in the page's "_chips" field.
enum class ModsChip { Mods = 0, Worlds, Skins, Version, Favourites, Installed, Order, Count };

}  // namespace app
