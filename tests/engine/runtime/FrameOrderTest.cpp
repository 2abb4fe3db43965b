/*
 * Pins the order in which a runtime frame runs its steps, and that an exception in one step is
 * logged while the later ones still run. Systems, component callbacks, a posted action, coroutines
 * and a tween append names to one list through Step, and the test compares the whole list after
 * Frame(). Work is set up before the frame in a different order from the one expected, so the list
 * reflects the frame and not the order of registration.
 */
#include "support/EngineFixture.h"

#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/tween/TweenManager.h"

#include <string>
#include <vector>

namespace {

using engine::FramePhase;
using engine::GameObject;

// Points at the fixture's vector while a FrameOrderTest exists and is null otherwise. Step uses it
// unchecked, so it may be called just within that time.
std::vector<std::string>* g_steps = nullptr;

void Step(const std::string& step)
{
    g_steps->push_back(step);
}

class StepRecorder : public engine::Component {
protected:
    void Start() override { Step("Start"); }
    void Update() override { Step("Update"); }
    void LateUpdate() override { Step("LateUpdate"); }
    void OnApplicationFocus(bool hasFocus) override { Step(hasFocus ? "Focus" : "Unfocus"); }
};

// Kept apart from StepRecorder so that the dying object adds nothing but its OnDestroy to the
// list.
class DestroyRecorder : public engine::Component {
protected:
    void OnDestroy() override { Step("OnDestroy"); }
};

class FrameOrderTest : public enginetest::EngineFixture {
protected:
    FrameOrderTest() { g_steps = &steps; }
    ~FrameOrderTest() override
    {
        // Teardown may still run component callbacks that call Step. The runtime therefore goes
        // while the pointer is set and `steps` exists, as derived members are destroyed before the
        // base class.
        runtime.reset();
        g_steps = nullptr;
    }
    std::vector<std::string> steps;
};

TEST_F(FrameOrderTest, OneFrameRunsItsStepsInTheDocumentedOrder)
{
    // The key is queued below and read here, which shows that queued input is applied before this
    // phase.
    Rt().AddSystem(FramePhase::AfterInput, [] {
        Step("AfterInput frame " + std::to_string(engine::Time::FrameCount()) +
             (engine::Input::GetKeyDown(engine::KeyCode::Escape) ? " with key" : " without key"));
    });
    Rt().AddSystem(FramePhase::AfterUpdate, [] { Step("AfterUpdate"); });
    Rt().AddSystem(FramePhase::AfterLateUpdate, [] { Step("AfterLateUpdate"); });
    Rt().AddSystem(FramePhase::EndOfFrame, [] { Step("EndOfFrame"); });

    GameObject::Create("Recorder").AddComponent<StepRecorder>();
    GameObject& dying = GameObject::Create("Dying");
    dying.AddComponent<DestroyRecorder>();
    // Destruction is deferred: though asked for before the frame, OnDestroy comes after
    // AfterLateUpdate and before EndOfFrame.
    engine::Destroy(dying);
    Rt().GetInput().QueueKeyDown(engine::KeyCode::Escape);
    Rt().QueueFocusChange(true);
    Rt().GetExecutor().Post([] { Step("Posted"); });
    // The closure is gone after this statement while the coroutine is still suspended, so it must
    // capture nothing.
    []() -> engine::Task<> {
        co_await engine::NextFrame();
        Step("NextFrame");
    }()
                .Forget();
    []() -> engine::Task<> {
        co_await engine::AfterUpdates();
        Step("AfterUpdates");
    }()
                .Forget();
    // The setter runs on every tween update for a second. The flag records the first call alone,
    // which keeps "Tween" out of the second frame's list.
    bool isTweened = false;
    engine::Tweens::CreateSequence().Append(engine::Tweens::To([] { return 0.0f; },
                                                               [&](float) {
                                                                   if (!isTweened) {
                                                                       isTweened = true;
                                                                       Step("Tween");
                                                                   }
                                                               },
                                                               1.0f, 1.0f));

    Rt().Frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"AfterInput frame 1 with key", "Focus", "Posted", "Start", "Update",
                                               "NextFrame", "AfterUpdate", "Tween", "LateUpdate", "AfterUpdates",
                                               "AfterLateUpdate", "OnDestroy", "EndOfFrame"}));
    // The second frame shows what happens once: focus, the posted action, Start, both awaits and
    // OnDestroy do not return, and GetKeyDown is true just in the frame of the press.
    steps.clear();
    Rt().Frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"AfterInput frame 2 without key", "Update", "AfterUpdate", "LateUpdate",
                                               "AfterLateUpdate", "EndOfFrame"}));
}

TEST_F(FrameOrderTest, FailuresInEveryStepAreLoggedAndTheFrameGoesOn)
{
    struct Failing : engine::Component {
        void Update() override { throw std::runtime_error("in Update"); }
        void LateUpdate() override { throw std::runtime_error("in LateUpdate"); }
    };
    Rt().AddSystem(FramePhase::AfterInput, [] { throw std::runtime_error("in a system"); });
    GameObject::Create("F").AddComponent<Failing>();
    Rt().GetExecutor().Post([] { throw std::runtime_error("in a posted action"); });
    // With nothing appended, this sequence ends in its first tween update, so its callback throws
    // between Update and LateUpdate.
    engine::Tweens::CreateSequence().OnKill([] { throw std::runtime_error("in a kill callback"); });
    Rt().AddSystem(FramePhase::EndOfFrame, [] { Step("EndOfFrame"); });
    EXPECT_NO_THROW(Rt().Frame());
    EXPECT_EQ(steps, (std::vector<std::string>{"EndOfFrame"}));
    // Messages follow the frame's order, not the order of setup: the kill callback is added last
    // of the failing steps but logged before LateUpdate.
    EXPECT_EQ(log->Messages(engine::LogLevel::Exception),
              (std::vector<std::string>{"std::runtime_error: in a system", "std::runtime_error: in a posted action",
                                        "std::runtime_error: in Update", "std::runtime_error: in a kill callback",
                                        "std::runtime_error: in LateUpdate"}));
}

}  // namespace
