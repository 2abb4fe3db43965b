#include "engine/ui/Raycaster.h"

#include "engine/core/CoreContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/SubtreeBoxes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

struct Walk {
    Vector2 point;
    int index = 0;
    std::vector<RaycastResult> hits;
};

// What an object hands down to its children.
struct Inherited {
    const Canvas* canvas = nullptr;
    // The root canvas's camera, which maps the screen to the canvas's world.
    const Camera* camera = nullptr;
    // The newest shape stamp above (see Transform::SubtreeBounds).
    std::uint64_t shapeStamp = 0;
};

// Whether a kept subtree box, in its parent's space, may hold `local` (the
// pointer in that space). The slack covers rounding between the box and
// the exact test each graphic makes; a wider box only costs a visit.
bool MayHold(const Transform::SubtreeBounds& bounds, Vector2 local)
{
    if (bounds.isUnbounded) {
        return true;
    }
    if (bounds.isEmpty) {
        return false;
    }
    const Rect& box = bounds.inParent;
    const float slack = 0.5f + 1e-4f * (std::abs(box.x) + std::abs(box.y) + std::abs(box.width) + std::abs(box.height));
    return local.x >= box.XMin() - slack && local.x <= box.XMax() + slack && local.y >= box.YMin() - slack &&
           local.y <= box.YMax() + slack;
}

// Depth first in hierarchy order, which is also drawing order. Inactive
// subtrees are skipped whole, and so are subtrees under a canvas whose kept
// box lies away from the point: nothing in them can be hit there. The
// nearest canvas is carried down.
void Visit(GameObject& object, Inherited in, Walk& walk)
{
    if (!object.ActiveSelf() || object.IsDestroying()) {
        return;
    }
    if (Canvas* own = object.GetComponent<Canvas>()) {
        in.canvas = own;
        in.camera = own->RootCanvas()->GetCamera();
    }
    const Canvas* canvas = in.canvas;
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
    if (object.ChildCount() == 0) {
        return;
    }
    in.shapeStamp = std::max(in.shapeStamp, object.GetTransform().ShapeStamp());
    if (in.camera == nullptr) {
        for (const auto& child : object.Children()) {
            Visit(*child, in, walk);
        }
        return;
    }
    // The point in this object's space, where its children's boxes are.
    const Vector3 world = in.camera->ScreenToWorldPoint({walk.point.x, walk.point.y, 0.0f});
    const Vector3 local = object.GetTransform().InverseTransformPoint(world);
    int computed = 0;
    for (const auto& child : object.Children()) {
        if (child->ActiveSelf() && MayHold(SubtreeBoxes::Of(*child, in.shapeStamp, computed), {local.x, local.y})) {
            Visit(*child, in, walk);
        }
    }
}

}  // namespace

std::vector<RaycastResult> Raycaster::RaycastAll(Vector2 screenPoint)
{
    const Scene* scene = CoreContext::ActiveScene();
    if (scene == nullptr) {
        return {};
    }
    Walk walk;
    walk.point = screenPoint;
    Inherited top;
    top.shapeStamp = Transform::AllBoundsStamp();
    for (const auto& root : scene->Roots()) {
        Visit(*root, top, walk);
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
