// Names its object for screen readers in the app's language: for controls
// that show only an icon (back, mute, arrows, share, flags) and for
// pictures that say something. The name is looked up when the tree is
// built, so it follows a change of locale. `_role`, when set, also gives
// the object's role (an image that is no control, a slider).
#pragma once

#include "engine/core/Component.h"
#include "engine/localization/LocalizedString.h"
#include "engine/ui/AccessibleNode.h"

namespace engine {

class AccessibleName : public Component, public IAccessibleSource {
public:
    const LocalizedString& String() const { return _string; }
    void SetString(LocalizedString string) { _string = std::move(string); }
    AccessibleRole Role() const { return _role; }
    void SetRole(AccessibleRole role) { _role = role; }

    void DescribeAccessible(AccessibleNode& node) override;
    void Fields(FieldVisitor& visitor) override;

private:
    LocalizedString _string;
    AccessibleRole _role = AccessibleRole::None;
};

}  // namespace engine
