// What a screen reader learns about one control or text: its role, a name
// in the app's language, its state and where it is on the screen. Nodes are
// derived from the components of the scene's objects (see
// AccessibilityTree.h); a component that knows more about its object
// implements IAccessibleSource and completes the node.
#pragma once

#include "engine/core/Enum.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// A status is a short message that a screen reader announces whatever holds
// the focus (a live region): a notice such as "Link copied".
enum class AccessibleRole { None = 0, Button, Toggle, Text, Image, List, Item, Slider, TextField, Status };

constexpr auto EnumEntries(AccessibleRole)
{
    using namespace std::string_view_literals;
    return std::array{
        std::pair{AccessibleRole::None, "None"sv},           std::pair{AccessibleRole::Button, "Button"sv},
        std::pair{AccessibleRole::Toggle, "Toggle"sv},       std::pair{AccessibleRole::Text, "Text"sv},
        std::pair{AccessibleRole::Image, "Image"sv},         std::pair{AccessibleRole::List, "List"sv},
        std::pair{AccessibleRole::Item, "Item"sv},           std::pair{AccessibleRole::Slider, "Slider"sv},
        std::pair{AccessibleRole::TextField, "TextField"sv}, std::pair{AccessibleRole::Status, "Status"sv}};
}

// The role as the tree's dump and the script commands write it: "button".
std::string_view RoleWord(AccessibleRole role);
std::optional<AccessibleRole> RoleFromWord(std::string_view word);

struct AccessibleState {
    bool isDisabled = false;
    // Set for controls that are on or off (toggles).
    std::optional<bool> isOn;
    // The shown item of a carousel, the chosen one of a list.
    bool isSelected = false;
    // A slider's value, in its own units.
    std::optional<float> value;
};

struct AccessibleNode {
    AccessibleRole role = AccessibleRole::None;
    std::string name;
    AccessibleState state;
    // Screen pixels, origin at the bottom left.
    Rect bounds;
    bool isFocusable = false;
    bool isFocused = false;
    Ref<GameObject> object;
    std::vector<AccessibleNode> children;
};

class IAccessibleSource {
public:
    virtual ~IAccessibleSource() = default;
    // Completes the node derived for this component's object (its children
    // are built already): may set the role, the name, the state or mark
    // children. A node whose role stays None is left out of the tree and
    // its children take its place.
    virtual void DescribeAccessible(AccessibleNode& node) = 0;
};

}  // namespace engine
