#include "app/catalogue/FavouriteToggle.h"

#include "app/library/Favourites.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/localization/LocalizedString.h"

namespace app {

void FavouriteToggle::Fields(engine::FieldVisitor& visitor)
{
    BaseButton::Fields(visitor);
    visitor.Field("_star", _star);
    visitor.Field("_onColor", _onColor);
    visitor.Field("_offColor", _offColor);
    // Set by Setup; a field so that dumps and scripts can tell the stars
    // of the rows apart.
    visitor.Field("_recordId", _recordId);
}

void FavouriteToggle::Setup(std::string recordId)
{
    _recordId = std::move(recordId);
    const engine::Ref<FavouriteToggle> self(this);
    // The handler reaches the star through a weak handle, and the
    // subscription goes with the component.
    _changes = engine::ScopedSubscription(Favourites::Current().OnChanged, [self](const std::string& id) {
        FavouriteToggle* toggle = self.Get();
        if (toggle != nullptr && id == toggle->_recordId) {
            toggle->Refresh();
        }
    });
    Refresh();
}

void FavouriteToggle::OnEnable()
{
    // The store may have changed while the star was hidden.
    if (!_recordId.empty()) {
        Refresh();
    }
}

void FavouriteToggle::OnClick()
{
    if (_recordId.empty()) {
        return;
    }
    Favourites::Current().Toggle(_recordId);
    Refresh();
}

void FavouriteToggle::DescribeAccessible(engine::AccessibleNode& node)
{
    engine::LocalizedString name;
    name.table = "UI";
    name.entry = "Mod.Favourite";
    node.role = engine::AccessibleRole::Toggle;
    node.name = name.GetLocalizedString();
    node.state.isOn = _isOn;
}

void FavouriteToggle::Refresh()
{
    _isOn = !_recordId.empty() && Favourites::Current().Contains(_recordId);
    if (engine::Image* star = _star.Get()) {
        star->SetColor(_isOn ? _onColor : _offColor);
    }
}

}  // namespace app
