// A short-lived particle effect under the finger at every touch; none with
// reduced motion (the user's setting).
#pragma once

#include "engine/core/Component.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/ui/Camera.h"

namespace app {

class ClickParticleSystem : public engine::Component {
public:
    // How long each copy of the effect lives.
    static constexpr float kLifetime = 0.4f;

    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::ParticleEffect> _particleSystem;
    engine::Ref<engine::Camera> _camera;
};

}  // namespace app
