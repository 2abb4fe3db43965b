/*
 * Checks tween sequences by running whole frames of a sixtieth of a second. The tests cover how
 * many frames a duration takes, the values seen on the way, when a new sequence first advances and
 * the ways it can end: completion, Kill, KillAll or the loss of its target. ToValue builds tweens
 * on the fixture's `value`, and kill callbacks write to `journal`, so a test can tell both where a
 * tween stood and when and how often its callbacks ran.
 */
#include "support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::KillMode;
using engine::Sequence;
using engine::Tweens::CreateSequence;
using engine::Tweens::MoveX;
using engine::Tweens::To;

class SequenceTest : public enginetest::EngineFixture {
protected:
    // A float tween on `value` from wherever it is to `end`.
    std::unique_ptr<engine::Tween> ToValue(float end, float duration)
    {
        return To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }

    float value = 0.0f;
    std::vector<std::string> journal;
};

TEST_F(SequenceTest, TweenCompletesAfterItsDurationInSixtiethsAndIsKilled)
{
    struct Case {
        float duration;
        int expectedUpdates;
    };
    // Updates are the duration times 60, so 0.25 gives 15, but a zero duration still takes one.
    // Values such as 0.3f are not exact in binary, and the exact counts show that rounding adds or
    // drops no frame.
    const Case cases[] = {{0.3f, 18}, {1.0f, 60}, {0.1f, 6}, {0.25f, 15}, {0.0f, 1}, {10.0f, 600}, {0.2f, 12}};
    for (const Case& c : cases) {
        value = 0.0f;
        Sequence sequence = CreateSequence().Append(ToValue(10.0f, c.duration));
        sequence.OnKill([&] { journal.push_back("killed"); });
        int updates = 0;
        // The cap keeps a sequence that never ends from hanging the test, and lies well above the
        // longest case of 600.
        while (sequence.IsAlive() && updates < 1000) {
            Rt().Frame();
            ++updates;
        }
        EXPECT_EQ(updates, c.expectedUpdates) << "duration " << c.duration;
        // Compared exactly, because the last update must land on the end value and not just near
        // it.
        EXPECT_EQ(value, 10.0f) << "duration " << c.duration;
    }
    EXPECT_EQ(journal.size(), std::size(cases));
}

TEST_F(SequenceTest, ValuesFollowLinearEasingOneTweenAfterAnother)
{
    GameObject& parent = GameObject::Create("Parent");
    parent.GetTransform().SetLocalPosition({100.0f, 0.0f, 0.0f});
    GameObject& object = GameObject::Create("Moved", &parent);
    Sequence sequence = CreateSequence().Append(ToValue(6.0f, 0.1f)).Append(MoveX(object.GetTransform(), 130.0f, 0.1f));
    EXPECT_FLOAT_EQ(sequence.Duration(), 0.2f);
    value = 3.0f;  // read when the tween begins, not when it was made
    // Three of the first tween's six frames: half way from 3 to 6 is 4.5. A start value read at
    // creation would have given 3. The move has not begun, so the object still stands at its
    // parent's x of 100.
    Rt().RunFrames(3);
    EXPECT_NEAR(value, 4.5f, 1e-4f);
    EXPECT_FLOAT_EQ(object.GetTransform().Position().x, 100.0f);
    // Nine frames in all: the first tween is done and the move is three frames into its six, half
    // way from 100 to 130. Taking off the parent's 100 leaves a local x of 15.
    Rt().RunFrames(6);
    EXPECT_FLOAT_EQ(value, 6.0f);
    EXPECT_NEAR(object.GetTransform().Position().x, 115.0f, 1e-3f);  // world x, half way
    EXPECT_NEAR(object.GetTransform().LocalPosition().x, 15.0f, 1e-3f);
    Rt().RunFrames(3);
    EXPECT_FALSE(sequence.IsAlive());
    EXPECT_FLOAT_EQ(object.GetTransform().Position().x, 130.0f);
}

TEST_F(SequenceTest, SequenceMadeDuringAFrameStartsAtTheNextTweenUpdate)
{
    Sequence made;
    Rt().AddSystem(engine::FramePhase::AfterLateUpdate, [&] {
        // A default-made Sequence is not alive, so the first frame creates one. While it lives,
        // and once `value` has moved, later frames create no other.
        if (!made.IsAlive() && value == 0.0f) {
            made = CreateSequence().Append(ToValue(1.0f, 0.5f));
        }
    });
    Rt().Frame();  // made after this frame's tween update
    EXPECT_EQ(value, 0.0f);
    EXPECT_FLOAT_EQ(made.Elapsed(), 0.0f);
    Rt().Frame();
    EXPECT_FLOAT_EQ(made.Elapsed(), 1.0f / 60.0f);

    // A sequence made by a kill callback inside the tween update waits too.
    Sequence chained;
    // The zero duration makes this one end in the next tween update, so its callback creates
    // `chained` while that update is still running.
    Sequence first = CreateSequence().Append(ToValue(2.0f, 0.0f)).OnKill([&] {
        chained = CreateSequence().Append(ToValue(3.0f, 0.5f));
    });
    Rt().Frame();
    EXPECT_FALSE(first.IsAlive());
    ASSERT_TRUE(chained.IsAlive());
    EXPECT_FLOAT_EQ(chained.Elapsed(), 0.0f);
}

TEST_F(SequenceTest, TimeScaleZeroFreezesAndKillCompleteJumpsToTheEnd)
{
    // Both tweens drive the same value, so an end value of 5 and not 1 shows that Complete also
    // runs the tween that has not begun.
    Sequence sequence = CreateSequence().Append(ToValue(1.0f, 0.5f)).Append(ToValue(5.0f, 0.5f));
    Rt().RunFrames(15);
    const float halfway = value;
    engine::Time::SetTimeScale(0.0f);
    Rt().RunFrames(100);
    EXPECT_EQ(value, halfway);
    // A time scale of zero stops the value but does not count as a pause.
    EXPECT_TRUE(sequence.IsPlaying());
    sequence.OnKill([&] { journal.push_back("killed at " + std::to_string(value)); });
    sequence.Kill(KillMode::Complete);
    EXPECT_FALSE(sequence.IsAlive());
    EXPECT_FALSE(sequence.IsPlaying());
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"killed at 5.000000"}));  // end state first
    // Killing a dead sequence does nothing, so the callback does not run again.
    sequence.Kill(KillMode::Complete);
    EXPECT_EQ(journal.size(), 1u);

    Sequence stopped = CreateSequence().Append(ToValue(-1.0f, 1.0f));
    engine::Time::SetTimeScale(1.0f);
    Rt().RunFrames(30);
    const float atStop = value;
    // Stop leaves the value where it is, here about half way to -1, and the next 60 frames must
    // not move it.
    stopped.Kill(KillMode::Stop);
    Rt().RunFrames(60);
    EXPECT_EQ(value, atStop);
}

TEST_F(SequenceTest, KillCallbacksRunOnceInOrderInsideTheKill)
{
    // One way of ending a sequence. Whichever is used, the callbacks must have run by the time
    // `end` returns.
    struct Case {
        const char* name;
        std::function<void(Sequence&, engine::Runtime&)> end;
    };
    const std::vector<Case> cases = {
        {"kill", [](Sequence& s, engine::Runtime&) { s.Kill(); }},
        {"kill complete", [](Sequence& s, engine::Runtime&) { s.Kill(KillMode::Complete); }},
        {"completion", [](Sequence&, engine::Runtime& rt) { rt.RunFrames(60); }},
        {"kill all", [](Sequence&, engine::Runtime& rt) { rt.GetTweens().KillAll(); }},
    };
    for (const Case& c : cases) {
        journal.clear();
        Sequence sequence = CreateSequence().Append(ToValue(1.0f, 0.5f));
        sequence.OnKill([&] { journal.push_back("a"); });
        // The sequence already counts as dead while its callbacks run. The nested Kill neither
        // restarts the list nor skips "c", and a callback added now is dropped, not called.
        sequence.OnKill([&] {
            journal.push_back("b");
            sequence.Kill();  // re-entrant kill: nothing more
            sequence.OnKill([&] { journal.push_back("added too late"); });
        });
        sequence.OnKill([&] { journal.push_back("c"); });
        Rt().Frame();
        // These two marks bracket the ending: a callback that ran early would land ahead of
        // "before", and a late one, caught by the extra frame, behind "after".
        journal.push_back("before");
        c.end(sequence, Rt());
        journal.push_back("after");
        Rt().Frame();
        EXPECT_EQ(journal, (std::vector<std::string>{"before", "a", "b", "c", "after"})) << c.name;
    }
}

TEST_F(SequenceTest, KillFromAnotherSequencesKillCallbackCutsIn)
{
    float other = 0.0f;
    Sequence running =
        CreateSequence().Append(To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f)).OnKill([&] {
            journal.push_back("running killed");
        });
    Sequence finishing = CreateSequence()
                             .Append(ToValue(1.0f, 0.1f))
                             .OnKill([&] {
                                 journal.push_back("finishing killed");
                                 // `running` is about a tenth of the way through when this jumps
                                 // `other` to 1 and runs its callback on the spot. The remaining
                                 // callback of `finishing` has to wait until this one returns.
                                 running.Kill(KillMode::Complete);
                                 journal.push_back("after cut-in");
                             })
                             .OnKill([&] { journal.push_back("finishing second callback"); });
    Rt().RunFrames(6);
    EXPECT_EQ(journal, (std::vector<std::string>{"finishing killed", "running killed", "after cut-in",
                                                 "finishing second callback"}));
    EXPECT_FALSE(running.IsAlive());
    EXPECT_EQ(other, 1.0f);
    // Both sequences ended inside one tween update, one of them killed from the other's callback,
    // and neither may linger in the manager.
    EXPECT_EQ(Rt().GetTweens().AliveCount(), 0u);
    // Long enough for the full second `running` would have taken, so a leftover of it would show
    // up as a fifth entry.
    Rt().RunFrames(60);
    EXPECT_EQ(journal.size(), 4u);
}

TEST_F(SequenceTest, SequenceWhoseTargetIsDestroyedIsKilledWithoutCompleting)
{
    GameObject& object = GameObject::Create("Moved");
    Sequence sequence =
        CreateSequence().Append(MoveX(object.GetTransform(), 50.0f, 1.0f)).OnKill([&] { journal.push_back("killed"); });
    Rt().RunFrames(10);
    engine::Destroy(object);
    // The object goes late in the first frame, after that frame's tween update, so the second
    // frame gives the tweens an update with the target gone.
    Rt().RunFrames(2);
    EXPECT_FALSE(sequence.IsAlive());
    EXPECT_EQ(journal, (std::vector<std::string>{"killed"}));
    sequence.Kill(KillMode::Complete);  // nothing to complete on, nothing to crash
    EXPECT_EQ(journal.size(), 1u);
}

}  // namespace
