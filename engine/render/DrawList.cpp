#include "engine/render/DrawList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

void Number(const GameObject& object, std::unordered_map<const GameObject*, int>& index)
{
    index.emplace(&object, static_cast<int>(index.size()));
    for (const auto& child : object.Children()) {
        Number(*child, index);
    }
}

}  // namespace

HierarchyIndex::HierarchyIndex(const Scene& scene)
{
    for (const auto& root : scene.Roots()) {
        Number(*root, _index);
    }
}

int HierarchyIndex::Of(const GameObject& object) const
{
    auto it = _index.find(&object);
    return it != _index.end() ? it->second : std::numeric_limits<int>::max();
}

const Canvas* DrawList::DrawingCanvasFor(const GameObject& object)
{
    const Canvas* nearest = nullptr;
    for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
        if (const auto* canvas = o->GetComponent<Canvas>()) {
            if (!canvas->IsEnabled()) {
                return nullptr;
            }
            if (nearest == nullptr) {
                nearest = canvas;
            }
        }
    }
    return nearest;
}

DrawOrderKey DrawList::KeyFor(const GameObject& object, const HierarchyIndex& index)
{
    DrawOrderKey key;
    key.objectIndex = index.Of(object);
    if (const Canvas* canvas = Canvas::CanvasFor(object)) {
        key.sortingOrder = canvas->EffectiveSortingOrder();
        key.canvasIndex = index.Of(canvas->GetGameObject());
    } else {
        key.sortingOrder = std::numeric_limits<int>::min();
        key.canvasIndex = -1;
    }
    return key;
}

std::vector<DrawItem> DrawList::Collect(const Scene& scene)
{
    const HierarchyIndex index(scene);
    std::vector<DrawItem> items;
    for (const GameObject* object : scene.AllObjects()) {
        if (!object->ActiveInHierarchy()) {
            continue;
        }
        const auto graphics = object->GetComponents<Graphic>();
        if (graphics.empty()) {
            continue;
        }
        const Canvas* canvas = DrawingCanvasFor(*object);
        if (canvas == nullptr) {
            continue;
        }
        const Camera* camera = Canvas::CameraFor(*object);
        const auto* rect = dynamic_cast<const RectTransform*>(&object->GetTransform());
        if (camera == nullptr || rect == nullptr) {
            continue;
        }
        const float alpha = CanvasGroup::EffectiveAlpha(*object);
        if (alpha <= 0.0f) {
            continue;
        }
        DrawItem item;
        item.groupAlpha = alpha;
        item.isClipped = RectMask::ClipRectFor(*object, item.clip);
        if (item.isClipped && (item.clip.width <= 0.0f || item.clip.height <= 0.0f)) {
            continue;
        }
        const auto world = rect->GetWorldCorners();
        for (std::size_t i = 0; i < world.size(); ++i) {
            item.corners[i] = camera->WorldToScreenPoint(world[i]).XY();
        }
        const DrawOrderKey objectKey = KeyFor(*object, index);
        for (std::size_t i = 0; i < graphics.size(); ++i) {
            const Graphic* graphic = graphics[i];
            if (!graphic->IsEnabled()) {
                continue;
            }
            item.graphic = graphic;
            item.key = objectKey;
            item.key.componentIndex = static_cast<int>(i);
            item.color = graphic->GetColor();
            item.color.a *= alpha;
            items.push_back(item);
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
    return items;
}

}  // namespace engine
