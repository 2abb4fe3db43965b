// A burst of sprite particles, the kind a touch leaves behind: Play() emits
// `count` particles at the object's position that fly out within a cone (a
// full ring at 360 degrees of spread), fall with gravity, shrink if asked
// and fade out over their lifetime; then the effect is done.
//
// Settings are in the object's local units (canvas units on a canvas), read
// at Play(): the object's world scale and rotation turn them into world
// space. Particles live in world space from then on, so moving the object
// afterwards leaves a burst in flight where it was. A renderer reads
// Particles() (world position, size, colour, rotation) and Sprite(); without
// a sprite it draws coloured squares.
#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace engine {

struct Particle {
    Vector3 position;       // world space
    Vector2 velocity;       // world units per second
    float rotation = 0.0f;  // degrees about z: the direction it was sent in
    float size = 0.0f;      // world units, current
    Color color;            // current, faded
    float age = 0.0f;
    float lifetime = 0.0f;
    float startSize = 0.0f;
    Color startColor;
    float worldScale = 1.0f;  // local-to-world factor at emission, for gravity
};

class ParticleEffect : public Component {
public:
    // A burst has at most kMaxCount particles (a template asking for more is
    // refused), and one effect keeps at most kMaxLiveParticles alive.
    static constexpr int kMaxCount = 10000;
    static constexpr int kMaxLiveParticles = 50000;

    // Emits a burst (on top of any particles still alive).
    void Play();
    // Removes every particle at once.
    void Clear();
    bool IsPlaying() const { return !_particles.empty(); }
    const std::vector<Particle>& Particles() const { return _particles; }
    // Advances every particle by `seconds`; Update calls it with the frame
    // time.
    void Simulate(float seconds);

    const std::shared_ptr<Asset>& Sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Asset> sprite) { _sprite = std::move(sprite); }
    int Count() const { return _count; }
    void SetCount(int count) { _count = std::clamp(count, 0, kMaxCount); }
    float Lifetime() const { return _lifetime; }
    void SetLifetime(float seconds) { _lifetime = seconds; }
    void SetSpeed(float minimum, float maximum);
    // The centre of the cone (degrees, 0 = +x, counter-clockwise) and its
    // full width (360 = every direction).
    void SetDirection(float degrees, float spread);
    float Size() const { return _size; }
    void SetSize(float size) { _size = size; }
    // Size at the end of the lifetime, as a factor of the start size.
    void SetEndSizeScale(float scale) { _endSizeScale = scale; }
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    void SetGravity(Vector2 gravity) { _gravity = gravity; }
    void SetPlayOnEnable(bool value) { _playOnEnable = value; }
    void SetUnscaledTime(bool value) { _isUnscaledTime = value; }
    // Destroys the effect's object once a burst has faded out.
    void SetDestroyWhenDone(bool value) { _destroyWhenDone = value; }
    // Makes the bursts repeatable; 0 picks a fresh seed.
    void SetSeed(std::uint32_t seed);

    void Fields(FieldVisitor& visitor) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::shared_ptr<Asset> _sprite;
    std::int32_t _count = 12;
    float _lifetime = 0.5f;
    float _speedMin = 150.0f;
    float _speedMax = 250.0f;
    float _direction = 90.0f;
    float _spread = 360.0f;
    float _size = 12.0f;
    float _endSizeScale = 1.0f;
    Color _color = Color::White();
    Vector2 _gravity;
    bool _playOnEnable = false;
    bool _isUnscaledTime = false;
    bool _destroyWhenDone = false;
    std::int32_t _seed = 0;

    std::vector<Particle> _particles;
    std::mt19937 _random;
};

// Registers ParticleEffect with the type registry.
void RegisterEffectTypes();

}  // namespace engine
