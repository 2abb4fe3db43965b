/*
 * Walks the object hierarchy depth first and derives a tree of nodes from the enabled components
 * it meets. For each object, Derive makes a node and recurses into the children, Complete lets the
 * object's own sources amend it, and the final role decides whether the node is kept or replaced
 * by its children. Children of a scroll view's content go through CollectItem instead. Nothing is
 * cached between calls: BuildTop only chooses which roots to build, and the visiting and JSON
 * steps read a finished tree.
 */
#include "engine/ui/AccessibilityTree.h"

#include "engine/core/CoreContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TextLabelMarkup.h"

#include <array>
#include <cmath>

namespace engine {
namespace {

// Serves both directions of the lookup, so each word must stay unique: RoleFromWord returns the
// first match. A role without a row here is written as "none".
constexpr std::array kRoleWords{std::pair{AccessibleRole::None, std::string_view("none")},
                                std::pair{AccessibleRole::Button, std::string_view("button")},
                                std::pair{AccessibleRole::Toggle, std::string_view("toggle")},
                                std::pair{AccessibleRole::Text, std::string_view("text")},
                                std::pair{AccessibleRole::Image, std::string_view("image")},
                                std::pair{AccessibleRole::List, std::string_view("list")},
                                std::pair{AccessibleRole::Item, std::string_view("item")},
                                std::pair{AccessibleRole::Slider, std::string_view("slider")},
                                std::pair{AccessibleRole::TextField, std::string_view("textfield")},
                                std::pair{AccessibleRole::Status, std::string_view("status")}};

template <class T>
T* Enabled(const GameObject& object)
{
    T* component = object.GetComponent<T>();
    return component != nullptr && component->IsActiveAndEnabled() ? component : nullptr;
}

// Build asks this once for its root, because the walk below it tests only ActiveSelf and would not
// notice an inactive ancestor.
bool IsShown(const GameObject& object)
{
    return object.ActiveInHierarchy() && CanvasGroup::EffectiveAlpha(object) > 0.0f;
}

// The visible texts inside `object`, in hierarchy order, without those of
// the controls nested in it.
void CollectTexts(const GameObject& object, const GameObject& owner, std::string& out)
{
    if (!object.ActiveSelf()) {
        return;
    }
    // The owner is exempt because it may be a control itself, and the walk would then end before
    // reaching its own label.
    if (&object != &owner && Enabled<Selectable>(object) != nullptr) {
        return;
    }
    if (const TextLabel* label = Enabled<TextLabel>(object)) {
        const std::string text = PlainText(label->Text(), label->IsRichText());
        if (!text.empty()) {
            // A space goes only between texts that are not empty: labels "Volume", "" and "80"
            // give "Volume 80".
            if (!out.empty()) {
                out += ' ';
            }
            out += text;
        }
    }
    for (const auto& child : object.Children()) {
        CollectTexts(*child, owner, out);
    }
}

std::string TextsOf(const GameObject& object)
{
    std::string texts;
    CollectTexts(object, object, texts);
    return texts;
}

class Builder {
public:
    void Collect(const GameObject& object, bool isInsideControl, std::vector<AccessibleNode>& out)
    {
        if (!object.ActiveSelf() || CanvasGroup::EffectiveAlpha(object) <= 0.0f) {
            return;
        }
        AccessibleNode node = Derive(object, isInsideControl);
        // Must come before the role test: a source can give a role to an object that had none, or
        // remove it by setting None.
        Complete(object, node);
        if (node.role == AccessibleRole::None) {
            // The children move up one level and keep their order. A plain panel holding two
            // buttons adds those two buttons to its parent's list.
            for (AccessibleNode& child : node.children) {
                out.push_back(std::move(child));
            }
        } else {
            out.push_back(std::move(node));
        }
    }

private:
    // The first match decides: an enabled Selectable wins over a ScrollRect, and a ScrollRect over
    // a label. An object with none of them keeps the role None but still gathers its children's
    // nodes.
    AccessibleNode Derive(const GameObject& object, bool isInsideControl)
    {
        AccessibleNode node;
        node.object = const_cast<GameObject*>(&object);
        if (const auto* rect = dynamic_cast<const RectTransform*>(&object.GetTransform())) {
            node.bounds = rect->ScreenRect();
        }
        node.isFocused = &object == FocusNavigator::FocusedObject();
        if (const Selectable* selectable = Enabled<Selectable>(object)) {
            DeriveControl(object, *selectable, node);
            return node;
        }
        if (const ScrollRect* scroll = Enabled<ScrollRect>(object)) {
            node.role = AccessibleRole::List;
            const RectTransform* content = scroll->Content();
            for (const auto& child : object.Children()) {
                // The content object gets no node of its own; its children become the items
                // directly. The scroll view's other children take the ordinary walk, as do all of
                // them when the content is null.
                if (content != nullptr && child.get() == &content->GetGameObject()) {
                    for (const auto& item : child->Children()) {
                        CollectItem(*item, node.children);
                    }
                } else {
                    Collect(*child, isInsideControl, node.children);
                }
            }
            return node;
        }
        // Inside a control or a list item the text is already part of the enclosing name, so a
        // second node would repeat it.
        if (const TextLabel* label = Enabled<TextLabel>(object); label != nullptr && !isInsideControl) {
            node.name = PlainText(label->Text(), label->IsRichText());
            if (!node.name.empty()) {
                node.role = AccessibleRole::Text;
            }
        }
        for (const auto& child : object.Children()) {
            Collect(*child, isInsideControl, node.children);
        }
        return node;
    }

    void DeriveControl(const GameObject& object, const Selectable& selectable, AccessibleNode& node)
    {
        // Only a starting role: CollectItem replaces it with Item, and a source may change it in
        // Complete.
        node.role = AccessibleRole::Button;
        node.name = TextsOf(object);
        node.state.isDisabled = !selectable.IsInteractable();
        node.isFocusable = true;
        // Its texts are its name; controls nested in it stay nodes of their own.
        for (const auto& child : object.Children()) {
            Collect(*child, true, node.children);
        }
    }

    // One child of a list's content: a row, a card, a flag.
    void CollectItem(const GameObject& object, std::vector<AccessibleNode>& out)
    {
        if (!object.ActiveSelf() || CanvasGroup::EffectiveAlpha(object) <= 0.0f) {
            return;
        }
        AccessibleNode node;
        node.object = const_cast<GameObject*>(&object);
        if (const auto* rect = dynamic_cast<const RectTransform*>(&object.GetTransform())) {
            node.bounds = rect->ScreenRect();
        }
        node.isFocused = &object == FocusNavigator::FocusedObject();
        if (const Selectable* selectable = Enabled<Selectable>(object)) {
            DeriveControl(object, *selectable, node);
        } else {
            node.name = TextsOf(object);
            for (const auto& child : object.Children()) {
                // Passes true although this row is no control, since its texts were just gathered
                // into its name.
                Collect(*child, true, node.children);
            }
        }
        // Set after DeriveControl, which assigned Button, and before Complete, so a source has the
        // last word. A card that is a button labelled "Play" becomes an item named "Play" and
        // stays focusable.
        node.role = AccessibleRole::Item;
        Complete(object, node);
        if (node.role != AccessibleRole::None) {
            out.push_back(std::move(node));
        }
    }

    static void Complete(const GameObject& object, AccessibleNode& node)
    {
        // Sources run in component order, so when two set the same field the later one stands.
        for (const auto& component : object.Components()) {
            if (auto* source = component->As<IAccessibleSource>();
                source != nullptr && component->IsActiveAndEnabled()) {
                source->DescribeAccessible(node);
            }
        }
    }
};

void ForEachIn(const std::vector<AccessibleNode>& nodes, const std::function<void(const AccessibleNode&)>& visit)
{
    for (const AccessibleNode& node : nodes) {
        visit(node);
        ForEachIn(node.children, visit);
    }
}

bool IsInside(const GameObject* object, const GameObject& ancestor)
{
    // The search starts at the object itself, so an object counts as inside itself. Null is inside
    // nothing.
    for (; object != nullptr; object = object->Parent()) {
        if (object == &ancestor) {
            return true;
        }
    }
    return false;
}

long Rounded(float value)
{
    // lround has no specified result for NaN or infinity, so those become 0. Halves round away
    // from zero: 2.5 gives 3 and -2.5 gives -3.
    return std::isfinite(value) ? std::lround(value) : 0;
}

}  // namespace

std::string_view RoleWord(AccessibleRole role)
{
    for (const auto& [value, word] : kRoleWords) {
        if (value == role) {
            return word;
        }
    }
    return "none";
}

std::optional<AccessibleRole> RoleFromWord(std::string_view word)
{
    for (const auto& [value, known] : kRoleWords) {
        if (known == word) {
            return value;
        }
    }
    return std::nullopt;
}

std::vector<AccessibleNode> AccessibilityTree::Build(const GameObject& root)
{
    std::vector<AccessibleNode> nodes;
    if (IsShown(root)) {
        Builder().Collect(root, false, nodes);
    }
    return nodes;
}

std::vector<AccessibleNode> AccessibilityTree::BuildTop()
{
    const FocusScope* scope = FocusScope::Top();
    std::vector<AccessibleNode> nodes;
    if (scope != nullptr) {
        nodes = Build(scope->GetGameObject());
    }
    const Scene* scene = CoreContext::ActiveScene();
    if (scene == nullptr) {
        return nodes;
    }
    for (const auto& root : scene->Roots()) {
        // With a scope open each root is still built in full, including the scope's own objects if
        // they lie under it. The IsInside test below keeps their statuses from being listed twice.
        auto built = Build(*root);
        if (scope == nullptr) {
            for (AccessibleNode& node : built) {
                nodes.push_back(std::move(node));
            }
            continue;
        }
        // Outside the scope only statuses count: they are heard whatever
        // holds the focus.
        ForEachIn(built, [&](const AccessibleNode& node) {
            if (node.role == AccessibleRole::Status && !IsInside(node.object.Get(), scope->GetGameObject())) {
                // Copied with its subtree, because the visitor sees const nodes that still belong
                // to the built tree.
                nodes.push_back(node);
            }
        });
    }
    return nodes;
}

std::optional<AccessibleNode> AccessibilityTree::NodeOf(const GameObject& object)
{
    auto nodes = Build(object);
    // One result is not proof enough. A plain panel around a single button also yields one node,
    // but that node's object is the button, so the panel gets nullopt.
    if (nodes.size() == 1 && nodes.front().object.Get() == &object) {
        return std::move(nodes.front());
    }
    return std::nullopt;
}

void AccessibilityTree::ForEach(const std::vector<AccessibleNode>& nodes,
                                const std::function<void(const AccessibleNode&)>& visit)
{
    ForEachIn(nodes, visit);
}

nlohmann::json AccessibilityTree::ToJson(const std::vector<AccessibleNode>& nodes)
{
    // Starts as an explicit array so that an empty list is written as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    for (const AccessibleNode& node : nodes) {
        nlohmann::json state{{"disabled", node.state.isDisabled}, {"selected", node.state.isSelected}};
        // A missing key means the state does not apply: a toggle that is off writes "on" as false,
        // while a node with no on/off state has no such key.
        if (node.state.isOn) {
            state["on"] = *node.state.isOn;
        }
        if (node.state.value) {
            state["value"] = *node.state.value;
        }
        nlohmann::json entry{{"role", RoleWord(node.role)},
                             {"name", node.name},
                             {"state", std::move(state)},
                             {"bounds",
                              {Rounded(node.bounds.x), Rounded(node.bounds.y), Rounded(node.bounds.width),
                               Rounded(node.bounds.height)}}};
        if (node.isFocusable) {
            entry["focusable"] = true;
        }
        if (node.isFocused) {
            entry["focused"] = true;
        }
        // The node holds a Ref, so the path is left out when the object no longer exists.
        if (const GameObject* object = node.object.Get()) {
            entry["path"] = object->Path();
        }
        if (!node.children.empty()) {
            entry["children"] = ToJson(node.children);
        }
        list.push_back(std::move(entry));
    }
    return list;
}

}  // namespace engine
