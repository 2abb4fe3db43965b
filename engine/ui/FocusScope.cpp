#include "engine/ui/FocusScope.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// Enabled scopes of active objects; few (a page or two, a dialog).
std::vector<FocusScope*>& LiveScopes()
{
    static std::vector<FocusScope*> live;
    return live;
}

std::vector<int> SiblingPath(const GameObject& object)
{
    std::vector<int> path;
    for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
        path.push_back(o->SiblingIndex());
    }
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

bool FocusScope::IsTakingInput() const
{
    return IsActiveAndEnabled() && CanvasGroup::EffectiveBlocksRaycasts(GetGameObject());
}

FocusScope* FocusScope::Top()
{
    FocusScope* top = nullptr;
    for (FocusScope* scope : LiveScopes()) {
        if (!scope->IsTakingInput()) {
            continue;
        }
        if (top == nullptr || DrawsBefore(top->GetGameObject(), scope->GetGameObject())) {
            top = scope;
        }
    }
    return top;
}

FocusScope* FocusScope::Enclosing(const GameObject& object)
{
    for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
        if (auto* scope = o->GetComponent<FocusScope>(); scope != nullptr && scope->IsActiveAndEnabled()) {
            return scope;
        }
    }
    return nullptr;
}

bool FocusScope::DrawsBefore(const GameObject& a, const GameObject& b)
{
    const Canvas* canvasA = Canvas::CanvasFor(a);
    const Canvas* canvasB = Canvas::CanvasFor(b);
    const int orderA = canvasA != nullptr ? canvasA->EffectiveSortingOrder() : 0;
    const int orderB = canvasB != nullptr ? canvasB->EffectiveSortingOrder() : 0;
    if (orderA != orderB) {
        return orderA < orderB;
    }
    // A path that is a prefix of the other is its ancestor, drawn first.
    return SiblingPath(a) < SiblingPath(b);
}

void FocusScope::OnEnable()
{
    LiveScopes().push_back(this);
}

void FocusScope::OnDisable()
{
    std::erase(LiveScopes(), this);
}

}  // namespace engine
