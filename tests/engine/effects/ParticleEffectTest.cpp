/*
 * Plays bursts of particles and steps the engine frame by frame, comparing positions, speeds,
 * sizes and colours with values worked out by hand. Each test starts from the same ring of sparks,
 * changes a few settings before calling Play, and then reads the live particles. The sums rest on
 * sixty frames a second, so the ring's half-second life is thirty frames. Limits, world scale and
 * what happens to the object after a burst are covered too.
 */
#include "support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneRevision.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleEffect.h"

#include <cmath>
#include <set>

namespace {

using engine::GameObject;
using engine::Particle;
using engine::ParticleEffect;
using engine::Vector3;

class ParticleEffectTest : public enginetest::EngineFixture {
protected:
    // A ring of 12 sparks, half a second long, at (10, 20).
    ParticleEffect& MakeRing()
    {
        GameObject& object = GameObject::Create("Touch");
        object.GetTransform().SetLocalPosition({10.0f, 20.0f, 0.0f});
        auto& effect = object.AddComponent<ParticleEffect>();
        effect.SetCount(12);
        effect.SetLifetime(0.5f);
        effect.SetSpeed(100.0f, 200.0f);
        // The first angle is the middle of the cone and the second its full width, in degrees, so
        // 360 sends sparks all round.
        effect.SetDirection(0.0f, 360.0f);
        effect.SetSize(8.0f);
        effect.SetColor({1.0f, 0.8f, 0.2f, 1.0f});
        // A fixed seed makes the random directions and speeds repeat, so the check for all four
        // quadrants gives the same answer on every run.
        effect.SetSeed(42);
        return effect;
    }
};

TEST_F(ParticleEffectTest, RingOfSparksFliesOutFadesAndEnds)
{
    ParticleEffect& effect = MakeRing();
    EXPECT_FALSE(effect.IsPlaying());
    effect.Play();
    ASSERT_EQ(effect.Particles().size(), 12u);
    std::set<int> quadrants;
    for (const Particle& p : effect.Particles()) {
        EXPECT_EQ(p.position, Vector3(10.0f, 20.0f, 0.0f));
        EXPECT_FLOAT_EQ(p.color.a, 1.0f);
        const float speed = p.velocity.Magnitude();
        EXPECT_GE(speed, 100.0f - 1e-3f);
        EXPECT_LE(speed, 200.0f + 1e-3f);
        // Numbers the quadrant from the signs of the velocity: right and up is 0, left and up 1,
        // right and down 2, left and down 3.
        quadrants.insert((p.velocity.x >= 0 ? 0 : 1) + (p.velocity.y >= 0 ? 0 : 2));
    }
    EXPECT_EQ(quadrants.size(), 4u) << "a full ring goes every way";

    // Ten frames of a thirty-frame life: every spark has moved away and
    // faded by the same third.
    Rt().RunFrames(10);
    ASSERT_EQ(effect.Particles().size(), 12u);
    for (const Particle& p : effect.Particles()) {
        const float distance = (p.position - Vector3(10.0f, 20.0f, 0.0f)).Magnitude();
        // Ten frames are a sixth of a second, so a spark at speed 120 is 20 units from the start.
        EXPECT_NEAR(distance, p.velocity.Magnitude() * 10.0f / 60.0f, 1e-3f);
        EXPECT_NEAR(p.color.a, 1.0f - 1.0f / 3.0f, 1e-4f);
        EXPECT_FLOAT_EQ(p.color.g, 0.8f) << "fading changes only alpha";
    }
    const float midAlpha = effect.Particles()[0].color.a;
    Rt().RunFrames(10);
    EXPECT_LT(effect.Particles()[0].color.a, midAlpha);

    // Frames 21 to 30 complete the half second.
    Rt().RunFrames(10);
    EXPECT_FALSE(effect.IsPlaying()) << "the burst ends with its lifetime";
    // The revision is read only after the burst has ended; three idle frames must then leave it
    // unchanged.
    const auto revision = engine::SceneRevision::Current();
    Rt().RunFrames(3);
    EXPECT_EQ(engine::SceneRevision::Current(), revision) << "a finished effect draws nothing new";
}

TEST_F(ParticleEffectTest, ConeGravityAndShrinkShapeTheFlight)
{
    ParticleEffect& effect = MakeRing();
    effect.SetDirection(90.0f, 0.0f);
    effect.SetSpeed(100.0f, 100.0f);
    effect.SetGravity({0.0f, -600.0f});
    effect.SetEndSizeScale(0.0f);
    effect.Play();
    Rt().RunFrames(15);  // a quarter second: up at 100, slowed by 600/s^2
    for (const Particle& p : effect.Particles()) {
        EXPECT_NEAR(p.position.x, 10.0f, 1e-3f) << "a cone of no width goes straight up";
        // Only the sign is checked, because the exact height depends on how each frame's step is
        // summed: the smooth curve gives 25 - 18.75 = 6.25 units of rise.
        EXPECT_GT(p.position.y, 20.0f);
        // 100 - 150 = -50, so the sparks are already falling while still above their start.
        EXPECT_NEAR(p.velocity.y, 100.0f - 600.0f * 0.25f, 1e-2f);
        EXPECT_NEAR(p.size, 4.0f, 1e-3f) << "half-way through its life, half its size";
    }
}

TEST_F(ParticleEffectTest, SettingsAreInTheObjectsLocalUnits)
{
    // A canvas-like parent: 1/150 world units per local unit.
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.GetTransform().SetLocalScale({1.0f / 150.0f, 1.0f / 150.0f, 1.0f});
    ParticleEffect& effect = MakeRing();
    // The local position survives the change of parent, which is why the sparks start at 10/150 in
    // x. Play comes after it and no frame runs, so the values read below are those a spark is born
    // with.
    effect.GetGameObject().SetParent(&canvas);
    effect.SetSpeed(150.0f, 150.0f);
    effect.Play();
    const Particle& p = effect.Particles().front();
    EXPECT_NEAR(p.velocity.Magnitude(), 1.0f, 1e-4f);
    EXPECT_NEAR(p.size, 8.0f / 150.0f, 1e-6f);
    EXPECT_NEAR(p.position.x, 10.0f / 150.0f, 1e-6f);
}

TEST_F(ParticleEffectTest, EffectThatDestroysItsObjectWhenDone)
{
    ParticleEffect& effect = MakeRing();
    effect.SetDestroyWhenDone(true);
    effect.Play();
    // The reference tells whether the object still exists; effect itself must not be used once the
    // object is gone.
    engine::Ref<GameObject> object = &effect.GetGameObject();
    // One frame short of the thirty-frame life the object must still be there; two more take it
    // past the end.
    Rt().RunFrames(29);
    EXPECT_TRUE(object);
    Rt().RunFrames(2);
    EXPECT_FALSE(object) << "the object goes once the burst has faded";

    // Deactivating mid-burst drops the sparks instead of freezing them.
    ParticleEffect& other = MakeRing();
    other.Play();
    other.GetGameObject().SetActive(false);
    EXPECT_FALSE(other.IsPlaying());
}

}  // namespace

namespace {

TEST_F(ParticleEffectTest, CountsAreBoundedPerBurstAndInAll)
{
    ParticleEffect& effect = MakeRing();
    // The count is clamped at both ends rather than refused, so a huge value becomes the maximum
    // and a negative one zero. A burst of zero sparks never counts as playing.
    effect.SetCount(2'000'000'000);
    EXPECT_EQ(effect.Count(), ParticleEffect::kMaxCount);
    effect.SetCount(-3);
    EXPECT_EQ(effect.Count(), 0);
    effect.Play();
    EXPECT_FALSE(effect.IsPlaying());

    // Bursts on top of live ones stop adding at the bound.
    effect.SetCount(ParticleEffect::kMaxCount);
    // Eight full bursts have to reach the live bound for the check below to hold; keep that in
    // mind when changing either constant.
    for (int i = 0; i < 8; ++i) {
        effect.Play();
    }
    EXPECT_EQ(effect.Particles().size(), static_cast<std::size_t>(ParticleEffect::kMaxLiveParticles));

    // A lifetime that is not a number plays nothing.
    effect.Clear();
    // NaN compares false with everything, so a test such as "not greater than zero" catches it
    // where "less than or equal to zero" would not. The sparks are cleared first because live ones
    // would still count as playing.
    effect.SetLifetime(std::nanf(""));
    effect.Play();
    EXPECT_FALSE(effect.IsPlaying());
}

}  // namespace
