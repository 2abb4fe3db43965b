#include "engine/ui/Raycaster.h"

#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {
namespace {

struct Walk {
    Vector2 point;
    int index = 0;
    std::vector<RaycastResult> hits;
};

// Depth first in hierarchy order, which is also drawing order. Inactive
// subtrees are skipped whole; the nearest canvas is carried down.
void Visit(GameObject& object, const Canvas* canvas, Walk& walk)
{
    if (!object.ActiveSelf() || object.IsDestroying()) {
        return;
    }
    if (const Canvas* own = object.GetComponent<Canvas>()) {
        canvas = own;
    }
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
        const int index = walk.index++;
        if (canvas == nullptr || !canvas->IsEnabled() || !graphic->IsRaycastTarget() ||
            !graphic->IsRaycastHit(walk.point) || !CanvasGroup::EffectiveBlocksRaycasts(object)) {
            continue;
        }
        RaycastResult hit;
        hit.gameObject = Ref<GameObject>(object);
        hit.graphic = Ref<Graphic>(graphic);
        hit.sortingOrder = canvas->EffectiveSortingOrder();
        hit.hierarchyIndex = index;
        hit.screenPosition = walk.point;
        walk.hits.push_back(hit);
    }
    for (const auto& child : object.Children()) {
        Visit(*child, canvas, walk);
    }
}

}  // namespace

std::vector<RaycastResult> Raycaster::RaycastAll(Vector2 screenPoint)
{
    if (!Runtime::HasCurrent()) {
        return {};
    }
    Walk walk;
    walk.point = screenPoint;
    for (const auto& root : Runtime::Current().GetScene().Roots()) {
        Visit(*root, nullptr, walk);
    }
    std::sort(walk.hits.begin(), walk.hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) {
            return a.sortingOrder > b.sortingOrder;
        }
        return a.hierarchyIndex > b.hierarchyIndex;
    });
    return walk.hits;
}

RaycastResult Raycaster::RaycastTop(Vector2 screenPoint)
{
    auto hits = RaycastAll(screenPoint);
    return hits.empty() ? RaycastResult{} : hits.front();
}

}  // namespace engine
