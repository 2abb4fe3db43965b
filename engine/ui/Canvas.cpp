/*
 * Finds the canvas and camera an object draws with by walking up its parents, and fits root
 * canvases in camera space to the screen. A registry shared by these functions holds handles to
 * enabled canvases: OnEnable adds one, OnDisable removes it, and ActiveCanvases returns a pruned
 * copy. UpdateRootCanvases walks that copy and has UpdateRootPlacement recompute the scale factor,
 * the rect and the camera's size.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneRevision.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<Ref<Canvas>>& CanvasRegistry()
{
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}
}  // namespace

void Canvas::SetSortingOrder(int order)
{
    _sortingOrder = order;
    SceneRevision::Bump();
}

void Canvas::SetOverrideSorting(bool value)
{
    _overrideSorting = value;
    SceneRevision::Bump();
}

bool Canvas::IsRootCanvas() const
{
    // The walk starts at the parent, so a canvas never finds itself. Whether a canvas above is
    // enabled is not asked here.
    for (const GameObject* o = GetGameObject().Parent(); o != nullptr; o = o->Parent()) {
        if (o->GetComponent<Canvas>() != nullptr) {
            return false;
        }
    }
    return true;
}

Canvas* Canvas::RootCanvas()
{
    // Each canvas found higher up replaces the last, so the topmost wins; with none above, this
    // canvas is its own root.
    Canvas* root = this;
    for (const GameObject* o = GetGameObject().Parent(); o != nullptr; o = o->Parent()) {
        if (auto* canvas = o->GetComponent<Canvas>()) {
            root = canvas;
        }
    }
    return root;
}

int Canvas::EffectiveSortingOrder() const
{
    if (_overrideSorting || IsRootCanvas()) {
        return _sortingOrder;
    }
    // The search starts at the parent because starting at this object would find this canvas again
    // and recurse without end. With a root at 5 and a plain nested canvas at 2, the nested one
    // draws at 5.
    const GameObject* parent = GetGameObject().Parent();
    const Canvas* above = parent != nullptr ? CanvasFor(*parent) : nullptr;
    return above != nullptr ? above->EffectiveSortingOrder() : _sortingOrder;
}

Camera* Canvas::GetCamera() const
{
    if (Camera* camera = _camera.Get()) {
        return camera;
    }
    return Camera::Main();
}

Canvas* Canvas::CanvasFor(const GameObject& object)
{
    for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
        if (auto* canvas = o->GetComponent<Canvas>()) {
            return canvas;
        }
    }
    return nullptr;
}

Camera* Canvas::CameraFor(const GameObject& object)
{
    Canvas* canvas = CanvasFor(object);
    if (canvas == nullptr) {
        return Camera::Main();
    }
    // The root's camera decides, so a camera set on a nested canvas is passed over here.
    return canvas->RootCanvas()->GetCamera();
}

std::vector<Canvas*> Canvas::ActiveCanvases()
{
    std::vector<Canvas*> result;
    auto& registry = CanvasRegistry();
    std::erase_if(registry, [](const Ref<Canvas>& ref) { return !ref; });
    result.reserve(registry.size());
    for (const auto& ref : registry) {
        result.push_back(ref.Get());
    }
    return result;
}

void Canvas::OnEnable()
{
    CanvasRegistry().emplace_back(this);
    UpdateRootPlacement();
    SceneRevision::Bump();
}

void Canvas::OnDisable()
{
    std::erase(CanvasRegistry(), Ref<Canvas>(this));
    SceneRevision::Bump();
}

void Canvas::UpdateRootCanvases()
{
    for (Canvas* canvas : ActiveCanvases()) {
        if (canvas->IsRootCanvas()) {
            canvas->UpdateRootPlacement();
        }
    }
}

void Canvas::UpdateRootPlacement()
{
    if (_renderMode != CanvasRenderMode::ScreenSpaceCamera || !IsRootCanvas()) {
        return;
    }
    auto* rect = RectTransform::Cast(&GetTransform());
    if (rect == nullptr) {
        rect = &GetGameObject().AddComponent<RectTransform>();
    }
    const auto width = static_cast<float>(Screen::Width());
    const auto height = static_cast<float>(Screen::Height());
    const CanvasScaler* scaler = GetGameObject().GetComponent<CanvasScaler>();
    _scaleFactor = scaler != nullptr ? scaler->ScaleFactorFor(width, height) : 1.0f;
    // A 540x960 screen at factor 0.5 gives a rect of 1080x1920 units, and below it an orthographic
    // size of 1920 / 300 = 6.4.
    const Vector2 size{width / _scaleFactor, height / _scaleFactor};
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({0.0f, 0.0f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetLocalScale(Vector3::One() * (1.0f / kCanvasUnitsPerWorldUnit));
    rect->SetLocalRotationZ(0.0f);
    if (Camera* camera = GetCamera()) {
        camera->SetOrthographicSize(size.y / (2.0f * kCanvasUnitsPerWorldUnit));
        const Vector3 eye = camera->GetTransform().Position();
        // The offset runs along world z whatever the camera's rotation. Without a camera the
        // position stays as it was, though size and scale are already set.
        rect->SetPosition({eye.x, eye.y, eye.z + _planeDistance});
    }
}

void Canvas::Fields(FieldVisitor& visitor)
{
    // The scale factor is not visited; placement derives it from the screen.
    visitor.Field("renderMode", _renderMode);
    visitor.Field("camera", _camera);
    visitor.Field("planeDistance", _planeDistance);
    visitor.Field("sortingOrder", _sortingOrder);
    visitor.Field("overrideSorting", _overrideSorting);
}

}  // namespace engine
