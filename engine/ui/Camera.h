// An orthographic camera looking along +z. Screen points are pixels with the
// origin at the bottom left; the camera's position is the centre of the
// screen in world space.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Component {
public:
    // Half the height of the view in world units.
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size);
    float NearClipPlane() const { return _nearClipPlane; }
    float FarClipPlane() const { return _farClipPlane; }
    Color BackgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(Color color);

    // World units per screen pixel.
    float WorldUnitsPerPixel() const;
    // x, y in pixels; z is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;

    // The camera marked main, else the first enabled camera, in the order
    // the cameras were enabled. Cheap enough to ask every frame.
    static Camera* Main();

    void Fields(FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _orthographicSize = 6.4f;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000.0f;
    bool _isMain = true;
    Color _backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace engine
