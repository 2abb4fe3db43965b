// Builds the accessibility tree of what shows, from the objects'
// components, the way platform screen readers see a screen:
//   - a control (a Selectable) is a button, named by the texts inside it;
//     its labels are part of it, not nodes of their own;
//   - a scroll view is a list, and each child of its content an item;
//   - a label outside a control is a text node named by its visible text;
//   - an image is a node only when a source names it (decorative otherwise);
//   - inactive and fully transparent objects are left out; an object that
//     is none of these is no node, and its children take its place.
// Components implementing IAccessibleSource complete their object's node
// (a toggle's state, an icon button's name, a carousel's selected item).
#pragma once

#include "engine/ui/AccessibleNode.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

namespace engine {

class GameObject;

class AccessibilityTree {
public:
    // The nodes under `root` (and of `root` itself).
    static std::vector<AccessibleNode> Build(const GameObject& root);
    // The nodes of what owns the focus now: the top focus scope, or every
    // root of the current scene when there is no scope; then the statuses
    // outside the scope (a notice), which are heard whatever owns the focus.
    static std::vector<AccessibleNode> BuildTop();

    // The node `object` makes, or nullopt when it makes none.
    static std::optional<AccessibleNode> NodeOf(const GameObject& object);

    // Every node, depth first.
    static void ForEach(const std::vector<AccessibleNode>& nodes,
                        const std::function<void(const AccessibleNode&)>& visit);

    // {"role": "button", "name": "Back", "state": {...}, "bounds": [x, y, w, h], "path": "...", "children": [...]}
    static nlohmann::json ToJson(const std::vector<AccessibleNode>& nodes);
};

}  // namespace engine
