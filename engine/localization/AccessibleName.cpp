#include "engine/localization/AccessibleName.h"

#include "engine/core/FieldVisitor.h"

namespace engine {

void AccessibleName::DescribeAccessible(AccessibleNode& node)
{
    if (_role != AccessibleRole::None) {
        node.role = _role;
    } else if (node.role == AccessibleRole::None) {
        // A named object that is nothing else is a picture.
        node.role = AccessibleRole::Image;
    }
    if (!_string.IsEmpty()) {
        node.name = _string.GetLocalizedString();
    }
}

void AccessibleName::Fields(FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("_string", _string);
    visitor.Field("_role", _role);
}

}  // namespace engine
