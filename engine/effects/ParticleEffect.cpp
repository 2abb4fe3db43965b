/*
 * Emits bursts of particles and ages them frame by frame. Play converts the local settings to
 * world space once and appends particles; Simulate, driven by Update, moves, shrinks and fades
 * them, then drops the expired ones. Both work on the one particle list, and changes to it bump
 * the scene revision. Awake seeds the random generator from the stored seed, so it must run before
 * a burst that is meant to be repeatable.
 */
#include "engine/effects/ParticleEffect.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneRevision.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {
std::uint32_t FreshSeed()
{
    // Distinct per effect, and the same sequence in every run, so that
    // headless runs are repeatable.
    static std::uint32_t next = 0x9E3779B9u;
    // Unsigned arithmetic wraps, as intended. The state is shared, so the seed an effect gets
    // depends on how many were drawn before it.
    next = next * 1664525u + 1013904223u;
    return next;
}

constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;
}  // namespace

void ParticleEffect::SetSpeed(float minimum, float maximum)
{
    // Accepts the bounds in either order: (250, 150) is stored as 150 and 250.
    _speedMin = std::min(minimum, maximum);
    _speedMax = std::max(minimum, maximum);
}

void ParticleEffect::SetDirection(float degrees, float spread)
{
    _direction = degrees;
    _spread = std::clamp(spread, 0.0f, 360.0f);
}

void ParticleEffect::SetSeed(std::uint32_t seed)
{
    // The seed is stored as given, so 0 stays 0 and draws a new seed each time it is applied. The
    // signed cast only suits the field's type; Awake casts the same bits back.
    _seed = static_cast<std::int32_t>(seed);
    _random.seed(seed != 0 ? seed : FreshSeed());
}

void ParticleEffect::Awake()
{
    // Reading the fields sets only the number, not the generator, so it is applied here. This also
    // restarts the sequence of a seed set earlier.
    SetSeed(static_cast<std::uint32_t>(_seed));
}

void ParticleEffect::OnEnable()
{
    if (_playOnEnable) {
        Play();
    }
}

void ParticleEffect::OnDisable()
{
    // An effect switched off mid-burst does not come back with stale sparks.
    Clear();
}

void ParticleEffect::Play()
{
    // Written as a negated comparison so that a NaN lifetime is refused too. Simulate divides by
    // the lifetime, so it must be positive.
    if (_count <= 0 || !(_lifetime > 0.0f)) {
        return;
    }
    const Transform& transform = GetTransform();
    const Matrix4 toWorld = transform.LocalToWorldMatrix();
    const Vector3 origin = transform.Position();
    // The local x axis in world space gives both factors: its length is the scale and its angle
    // the rotation. An object scaled by 2 and turned 90 degrees gives (0, 2, 0), so scale 2 and
    // rotation 90.
    const Vector3 xAxis = toWorld.MultiplyVector({1.0f, 0.0f, 0.0f});
    const float worldScale = xAxis.Magnitude();
    const float worldRotation = std::atan2(xAxis.y, xAxis.x) / kDegreesToRadians;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float first = _direction - _spread * 0.5f;
    // Bursts on top of live ones stop adding at the bound.
    const int count = std::min(_count, kMaxLiveParticles - static_cast<int>(_particles.size()));
    // With the list at its bound, count is 0 and nothing is added. The max keeps a negative number
    // from becoming a huge size.
    _particles.reserve(_particles.size() + static_cast<std::size_t>(std::max(count, 0)));
    // With 12 particles over 360 degrees around 90, first is -90 and a slice is 30 degrees wide;
    // particle 3 with a draw of 0.5 gets -90 + 360 * 3.5 / 12 = 15 degrees. Each particle draws
    // its angle, then its speed, so changing the number or order of draws changes what a fixed
    // seed produces.
    for (int i = 0; i < count; ++i) {
        // One random direction in each of `count` equal slices of the cone:
        // a ring that looks even but not mechanical.
        const float angle = first + _spread * (static_cast<float>(i) + unit(_random)) / static_cast<float>(_count);
        const float speed = _speedMin + (_speedMax - _speedMin) * unit(_random);
        const Vector3 local{std::cos(angle * kDegreesToRadians) * speed, std::sin(angle * kDegreesToRadians) * speed,
                            0.0f};
        Particle particle;
        particle.position = origin;
        particle.velocity = toWorld.MultiplyVector(local).XY();
        particle.rotation = angle + worldRotation;
        particle.startSize = _size * worldScale;
        particle.size = particle.startSize;
        particle.startColor = _color;
        particle.color = _color;
        particle.lifetime = _lifetime;
        particle.worldScale = worldScale;
        _particles.push_back(particle);
    }
    SceneRevision::Bump();
}

void ParticleEffect::Clear()
{
    // Does not trigger destroy-when-done: that happens only when Simulate expires the last
    // particle.
    if (!_particles.empty()) {
        _particles.clear();
        SceneRevision::Bump();
    }
}

void ParticleEffect::Simulate(float seconds)
{
    // An effect with no particles stops here, so one that has not played yet is not destroyed as
    // done. Zero time, as in a pause, changes nothing.
    if (_particles.empty() || seconds <= 0.0f) {
        return;
    }
    for (Particle& p : _particles) {
        p.age += seconds;
        // Velocity changes before position, so the step already moves at the new speed. Gravity is
        // in local units: -100 at scale 2 over 0.1 s adds -20.
        p.velocity += _gravity * (p.worldScale * seconds);
        p.position += Vector3(p.velocity * seconds, 0.0f);
        // The share of life used up. Size and alpha are computed from the start values, so errors
        // do not build up over frames: at age 0.25 of 0.5, t is 0.5 and alpha is half its start.
        const float t = math::Clamp01(p.age / p.lifetime);
        p.size = p.startSize * math::Lerp(1.0f, _endSizeScale, t);
        p.color = p.startColor;
        p.color.a = p.startColor.a * (1.0f - t);
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    SceneRevision::Bump();
    if (_particles.empty() && _destroyWhenDone) {
        Destroy(GetGameObject());
    }
}

void ParticleEffect::Update()
{
    Simulate(_isUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void ParticleEffect::Fields(FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("sprite", _sprite);
    visitor.Field("count", _count, 0, kMaxCount);
    visitor.Field("lifetime", _lifetime);
    visitor.Field("speedMin", _speedMin);
    visitor.Field("speedMax", _speedMax);
    visitor.Field("direction", _direction);
    visitor.Field("spread", _spread);
    visitor.Field("size", _size);
    visitor.Field("endSizeScale", _endSizeScale);
    visitor.Field("color", _color);
    visitor.Field("gravity", _gravity);
    visitor.Field("playOnEnable", _playOnEnable);
    visitor.Field("unscaledTime", _isUnscaledTime);
    visitor.Field("destroyWhenDone", _destroyWhenDone);
    visitor.Field("seed", _seed);
    // The visitor writes the members directly, past the setters, so their rules on order and range
    // are applied again after a read.
    if (visitor.IsReading()) {
        SetSpeed(_speedMin, _speedMax);
        _spread = std::clamp(_spread, 0.0f, 360.0f);
    }
}

void RegisterEffectTypes()
{
    TypeRegistry::RegisterComponent<ParticleEffect>("ParticleEffect");
}

}  // namespace engine
