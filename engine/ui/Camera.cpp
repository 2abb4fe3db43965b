#include "engine/ui/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneRevision.h"
#include "engine/core/Transform.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Screen.h"

namespace engine {

void Camera::SetOrthographicSize(float size)
{
    if (size == _orthographicSize || size <= 0.0f) {
        return;
    }
    _orthographicSize = size;
    SceneRevision::Bump();
}

float Camera::WorldUnitsPerPixel() const
{
    return 2.0f * _orthographicSize / static_cast<float>(Screen::Height());
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const
{
    const float unit = WorldUnitsPerPixel();
    const Vector3 centre = GetTransform().Position();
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

Camera* Camera::Main()
{
    if (!Runtime::HasCurrent()) {
        return nullptr;
    }
    Camera* first = nullptr;
    for (GameObject* object : Runtime::Current().GetScene().AllObjects()) {
        if (!object->ActiveInHierarchy()) {
            continue;
        }
        for (Camera* camera : object->GetComponents<Camera>()) {
            if (!camera->IsEnabled()) {
                continue;
            }
            if (camera->_isMain) {
                return camera;
            }
            if (first == nullptr) {
                first = camera;
            }
        }
    }
    return first;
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
