// Plays a particle burst wherever the primary pointer goes down: the
// effect's object moves under the touch (in the world space of its canvas)
// and bursts. Used by the gallery to show particle effects and touches.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ParticleEffect;

class TouchBurst : public Component {
public:
    void Fields(FieldVisitor& visitor) override;

    // Moves the effect to the screen point and plays it.
    void BurstAt(Vector2 screenPoint);

protected:
    void Update() override;

private:
    Ref<ParticleEffect> _effect;
};

}  // namespace engine
