#include "engine/render/DrawList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/effects/ParticleEffect.h"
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

namespace {

// Particles of an effect outside every canvas, drawn after all canvases.
void CollectLooseParticles(const GameObject& object, const HierarchyIndex& index, std::vector<DrawItem>& items)
{
    const Camera* camera = Camera::Main();
    if (camera == nullptr) {
        return;
    }
    for (const ParticleEffect* effect : object.GetComponents<ParticleEffect>()) {
        if (!effect->IsEnabled() || !effect->IsPlaying()) {
            continue;
        }
        DrawItem item;
        item.particles = effect;
        item.camera = camera;
        item.key = {std::numeric_limits<int>::max(), 0, index.Of(object), 0};
        items.push_back(item);
    }
}

}  // namespace

std::vector<DrawItem> DrawList::Collect(const Scene& scene)
{
    const HierarchyIndex index(scene);
    std::vector<DrawItem> items;
    for (const GameObject* object : scene.AllObjects()) {
        if (!object->ActiveInHierarchy()) {
            continue;
        }
        const auto graphics = object->GetComponents<Graphic>();
        const auto effects = object->GetComponents<ParticleEffect>();
        if (graphics.empty() && effects.empty()) {
            continue;
        }
        const Canvas* canvas = DrawingCanvasFor(*object);
        if (canvas == nullptr) {
            if (Canvas::CanvasFor(*object) == nullptr) {
                CollectLooseParticles(*object, index, items);
            }
            continue;
        }
        const Camera* camera = Canvas::CameraFor(*object);
        if (camera == nullptr) {
            continue;
        }
        const float alpha = CanvasGroup::EffectiveAlpha(*object);
        if (alpha <= 0.0f) {
            continue;
        }
        DrawItem item;
        item.camera = camera;
        item.groupAlpha = alpha;
        item.isClipped = RectMask::ClipRectFor(*object, item.clip);
        if (item.isClipped && (item.clip.width <= 0.0f || item.clip.height <= 0.0f)) {
            continue;
        }
        const DrawOrderKey objectKey = KeyFor(*object, index);
        int componentIndex = 0;
        if (const auto* rect = RectTransform::Cast(&object->GetTransform())) {
            const auto world = rect->GetWorldCorners();
            for (std::size_t i = 0; i < world.size(); ++i) {
                item.corners[i] = camera->WorldToScreenPoint(world[i]).XY();
            }
            for (const Graphic* graphic : graphics) {
                if (!graphic->IsEnabled()) {
                    continue;
                }
                item.graphic = graphic;
                item.key = objectKey;
                item.key.componentIndex = componentIndex++;
                item.color = graphic->GetColor();
                item.color.a *= alpha;
                items.push_back(item);
            }
        }
        item.graphic = nullptr;
        for (const ParticleEffect* effect : effects) {
            if (!effect->IsEnabled() || !effect->IsPlaying()) {
                continue;
            }
            item.particles = effect;
            item.key = objectKey;
            item.key.componentIndex = componentIndex++;
            item.color = Color{1.0f, 1.0f, 1.0f, alpha};
            items.push_back(item);
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
    return items;
}

}  // namespace engine
