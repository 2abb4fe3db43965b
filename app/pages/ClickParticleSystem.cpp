/*
 * Turns a press into a copy of the configured effect, placed under the pointer, played, and
 * scheduled for destruction after kLifetime. The camera is looked up once, in Awake; when it or
 * the effect is absent, presses show nothing.
 */
#include "app/pages/ClickParticleSystem.h"

#include "engine/async/DelayedDestroy.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/data/Instantiate.h"
#include "engine/input/Input.h"
#include "engine/ui/MotionPreference.h"

namespace app {

void ClickParticleSystem::Awake()
{
    _camera = engine::Camera::Main();
}

void ClickParticleSystem::Update()
{
    if (!engine::Input::GetPointerDown() || engine::MotionPreference::IsReduced()) {
        return;
    }
    engine::Camera* camera = _camera.Get();
    engine::ParticleEffect* effect = _particleSystem.Get();
    if (camera == nullptr || effect == nullptr) {
        return;
    }
    const engine::Vector2 pointer = engine::Input::PointerPosition();
    // The depth passed is 0, so the near distance is added next: with a near plane of 0.3 the
    // offset is (0, 0, 0.3).
    const engine::Vector3 world = camera->ScreenToWorldPoint({pointer.x, pointer.y, 0.0f});
    // On the camera's near plane, for a camera looking along +z.
    const engine::Vector3 position = world + engine::Vector3::Forward() * camera->NearClipPlane();
    // Each press gets its own copy, so quick presses overlap instead of restarting one effect.
    engine::ParticleEffect* copy = engine::Instantiate(*effect, nullptr, position);
    if (copy == nullptr) {
        return;
    }
    copy->Play();
    engine::DestroyAfter(copy->GetGameObject(), kLifetime);
}

void ClickParticleSystem::Fields(engine::FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("_particleSystem", _particleSystem);
}

}  // namespace app
