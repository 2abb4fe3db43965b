/*
 * Converts between screen pixels and world units for an orthographic view, and keeps a shared list
 * of enabled cameras from which Main picks one. OnEnable and OnDisable maintain that list. The
 * setters bump the scene revision only when a value really changes.
 */
#include "engine/ui/Camera.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneRevision.h"
#include "engine/core/Transform.h"
#include "engine/ui/Screen.h"

#include <vector>

namespace engine {

void Camera::SetOrthographicSize(float size)
{
    // Zero is refused because it would make WorldUnitsPerPixel zero, and WorldToScreenPoint
    // divides by that.
    if (size == _orthographicSize || size <= 0.0f) {
        return;
    }
    _orthographicSize = size;
    SceneRevision::Bump();
}

void Camera::SetBackgroundColor(Color color)
{
    if (color == _backgroundColor) {
        return;
    }
    _backgroundColor = color;
    SceneRevision::Bump();
}

float Camera::WorldUnitsPerPixel() const
{
    // A size of 6.4 on a screen 1280 pixels high gives 12.8 / 1280 = 0.01 units per pixel.
    return 2.0f * _orthographicSize / static_cast<float>(Screen::Height());
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const
{
    const float unit = WorldUnitsPerPixel();
    const Vector3 centre = GetTransform().Position();
    // At 0.01 units per pixel and a width of 720, x = 720 lies (720 - 360) * 0.01 = 3.6 units
    // right of the centre.
    return {centre.x + (screen.x - static_cast<float>(Screen::Width()) * 0.5f) * unit,
            centre.y + (screen.y - static_cast<float>(Screen::Height()) * 0.5f) * unit, centre.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const
{
    const float unit = WorldUnitsPerPixel();
    const Vector3 centre = GetTransform().Position();
    return {(world.x - centre.x) / unit + static_cast<float>(Screen::Width()) * 0.5f,
            (world.y - centre.y) / unit + static_cast<float>(Screen::Height()) * 0.5f, world.z - centre.z};
}

namespace {
// The enabled cameras on active objects of the live scene.
std::vector<Ref<Camera>>& Enabled()
{
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}
}  // namespace

Camera* Camera::Main()
{
    auto& cameras = Enabled();
    // Dropping dead references first is what lets the loop use Get() without a null check.
    std::erase_if(cameras, [](const Ref<Camera>& ref) { return !ref; });
    Camera* first = nullptr;
    for (const Ref<Camera>& ref : cameras) {
        Camera* camera = ref.Get();
        // Several cameras can be marked main, as the flag defaults to true; the one enabled
        // earliest wins.
        if (camera->_isMain) {
            return camera;
        }
        if (first == nullptr) {
            first = camera;
        }
    }
    return first;
}

void Camera::OnEnable()
{
    Enabled().emplace_back(this);
}

void Camera::OnDisable()
{
    std::erase(Enabled(), Ref<Camera>(this));
}

void Camera::Fields(FieldVisitor& visitor)
{
    visitor.Field("orthographicSize", _orthographicSize);
    visitor.Field("nearClipPlane", _nearClipPlane);
    visitor.Field("farClipPlane", _farClipPlane);
    visitor.Field("isMain", _isMain);
    visitor.Field("backgroundColor", _backgroundColor);
}

}  // namespace engine
