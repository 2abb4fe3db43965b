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

int Depth(const GameObject& object)
{
    int depth = 0;
    for (const GameObject* o = object.Parent(); o != nullptr; o = o->Parent()) {
        ++depth;
    }
    return depth;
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
    // Lift both to the same depth, then to the children of their common
    // ancestor, and compare those by sibling order; an ancestor draws first.
    // No allocation: this runs every frame.
    const GameObject* x = &a;
    const GameObject* y = &b;
    int depthX = Depth(a);
    int depthY = Depth(b);
    for (; depthX > depthY; --depthX) {
        x = x->Parent();
    }
    for (; depthY > depthX; --depthY) {
        y = y->Parent();
    }
    if (x == y) {
        return Depth(a) < Depth(b);
    }
    while (x->Parent() != y->Parent()) {
        x = x->Parent();
        y = y->Parent();
    }
    return x->SiblingIndex() < y->SiblingIndex();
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
