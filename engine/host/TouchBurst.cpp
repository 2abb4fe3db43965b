/*
 * Update turns a pointer press into a call to BurstAt, which maps the screen point through the
 * camera of the effect's canvas and plays the effect there. Without an effect or a camera, nothing
 * moves or plays.
 */
#include "engine/host/TouchBurst.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/input/Input.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"

namespace engine {

void TouchBurst::Fields(FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("effect", _effect);
}

void TouchBurst::Update()
{
    if (Input::GetPointerDown()) {
        BurstAt(Input::PointerPosition());
    }
}

void TouchBurst::BurstAt(Vector2 screenPoint)
{
    ParticleEffect* effect = _effect.Get();
    if (effect == nullptr) {
        return;
    }
    const Camera* camera = Canvas::CameraFor(effect->GetGameObject());
    if (camera == nullptr) {
        return;
    }
    Transform& transform = effect->GetTransform();
    const Vector3 world = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0.0f});
    // Only x and y follow the pointer; the effect keeps its own z.
    transform.SetPosition({world.x, world.y, transform.Position().z});
    effect->Play();
}

}  // namespace engine
