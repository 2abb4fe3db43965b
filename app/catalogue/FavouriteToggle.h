// The star of a record: on each row of the mods list and on a mod's page.
// A click stars or unstars the record it is set up with; the star's picture
// shows the state, also when the same record is starred elsewhere (the row
// under a mod's page follows the page's star). Set up again for each record
// a row shows: nothing of the record before stays.
#pragma once

#include "app/pages/BaseButton.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/AccessibleNode.h"
#include "engine/ui/Image.h"

#include <string>

namespace app {

class FavouriteToggle : public BaseButton, public engine::IAccessibleSource {
public:
    void Setup(std::string recordId);
    const std::string& RecordId() const { return _recordId; }
    bool IsOn() const { return _isOn; }
    void OnClick() override;
    // A toggle named "Favourite", on while the record is starred.
    void DescribeAccessible(engine::AccessibleNode& node) override;
    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void OnEnable() override;

private:
    void Refresh();

    engine::Ref<engine::Image> _star;
    engine::Color _onColor = engine::Color::FromHex(0xf5c542ff);
    engine::Color _offColor = engine::Color::FromHex(0x5a6b80ff);
    std::string _recordId;
    bool _isOn = false;
    engine::ScopedSubscription _changes;
};

}  // namespace app
