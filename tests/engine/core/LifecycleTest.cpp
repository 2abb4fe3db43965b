/*
 * Pins down when the engine calls component hooks, by recording them as text and comparing the
 * order. A Probe writes each hook to the list behind g_journal, which the fixture points at its
 * own journal for the length of one test. Tests build objects, step the runtime with Frame or
 * RunFrames, and clear the journal when earlier hooks don't matter. Awake and OnEnable are
 * expected inside the call that adds or activates, Start and Update inside a frame, and the hooks
 * of a deferred destroy at the end of one.
 */
#include "support/EngineFixture.h"

#include "engine/core/CancellationToken.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Component;
using engine::GameObject;
using engine::Ref;

// Global because AddComponent makes the Probe itself, leaving no place to hand it a list. While
// this is null, hooks go unrecorded.
std::vector<std::string>* g_journal = nullptr;

// Writes every hook into the journal as "<name>.<Hook>".
class Probe : public Component {
public:
    std::string tag;
    int updates = 0;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override
    {
        ++updates;
        Note("Update");
    }
    void OnApplicationFocus(bool hasFocus) override { Note(hasFocus ? "Focus(true)" : "Focus(false)"); }
    void OnDestroy() override
    {
        Note("OnDestroy");
        // Most tests leave the callback unset, and calling an empty std::function would throw. The
        // note above comes first, so the hook is recorded before anything the callback causes.
        if (onDestroy) {
            onDestroy();
        }
    }

public:
    std::function<void()> onDestroy;

private:
    void Note(const char* hook)
    {
        if (g_journal != nullptr) {
            // The tag replaces the object's name where two Probes share one object and their
            // entries would otherwise look alike.
            g_journal->push_back((tag.empty() ? Name() : tag) + "." + hook);
        }
    }
};

// Adds a Probe to another object from its Update.
class Spawner : public Component {
public:
    Ref<GameObject> target;
    bool done = false;

protected:
    void Update() override
    {
        // Without the flag, another Probe would be added on each frame.
        if (!done) {
            done = true;
            target->AddComponent<Probe>();
        }
    }
};

// Runs a callback from Start, once.
class StartHook : public Component {
public:
    std::function<void()> onStart;

protected:
    // Called unchecked, so onStart has to be set before the first frame runs.
    void Start() override { onStart(); }
};

class LifecycleTest : public enginetest::EngineFixture {
protected:
    LifecycleTest() { g_journal = &journal; }
    // This body runs before the journal member and the base fixture are destroyed, so a hook
    // called during that teardown finds null instead of a dead vector.
    ~LifecycleTest() override { g_journal = nullptr; }
    std::vector<std::string> journal;
};

TEST_F(LifecycleTest, CreationRunsAwakeAndEnableAtOnceAndStartBeforeFirstUpdate)
{
    GameObject& object = GameObject::Create("A");
    object.AddComponent<Probe>();
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    Rt().Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.Update"}));
}

// Other already exists and comes after Host, yet its new Probe gets neither Start nor Update in
// the frame that adds it, just the two hooks run inside AddComponent.
TEST_F(LifecycleTest, ComponentCreatedDuringUpdateWaitsForTheNextFrame)
{
    GameObject& host = GameObject::Create("Host");
    GameObject& other = GameObject::Create("Other");
    host.AddComponent<Spawner>().target = &other;
    Rt().Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"Other.Awake", "Other.OnEnable"}));
    Rt().Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"Other.Awake", "Other.OnEnable", "Other.Start", "Other.Update"}));
}

// An inactive parent holds back even Awake for a component added to its child. The parent is then
// switched on and off between frames, which gives OnEnable and OnDisable but no Start. Start comes
// with the first frame that finds the Probe active, and Awake isn't repeated.
TEST_F(LifecycleTest, InactiveObjectWakesAtFirstActivation)
{
    GameObject& parent = GameObject::Create("P");
    parent.SetActive(false);
    GameObject& child = GameObject::Create("C", &parent);
    auto& probe = child.AddComponent<Probe>();
    Rt().Frame();
    EXPECT_TRUE(journal.empty());
    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"C.Awake", "C.OnEnable"}));
    parent.SetActive(false);
    Rt().Frame();
    EXPECT_EQ(probe.updates, 0);
    parent.SetActive(true);
    Rt().Frame();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"C.Awake", "C.OnEnable", "C.OnDisable", "C.OnEnable", "C.Start", "C.Update"}));
}

TEST_F(LifecycleTest, DisabledComponentsGetNoUpdates)
{
    GameObject& object = GameObject::Create("A");
    auto& probe = object.AddComponent<Probe>();
    Rt().Frame();
    probe.SetEnabled(false);
    // These three frames add nothing: one update before them and two after make the 3 expected at
    // the end.
    Rt().RunFrames(3);
    EXPECT_EQ(probe.updates, 1);
    probe.SetEnabled(true);
    Rt().RunFrames(2);
    EXPECT_EQ(probe.updates, 3);
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndTakesChildren)
{
    GameObject& parent = GameObject::Create("P");
    parent.AddComponent<Probe>();
    GameObject& child = GameObject::Create("C", &parent);
    child.AddComponent<Probe>();
    Rt().Frame();
    journal.clear();

    Ref<GameObject> parentRef(parent);
    Ref<GameObject> childRef(child);
    engine::Destroy(parent);
    engine::Destroy(parent);  // twice is a no-op
    EXPECT_TRUE(parentRef);
    EXPECT_TRUE(journal.empty());
    Rt().Frame();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    // Both objects still update in the frame that destroys them. OnDisable then goes through the
    // whole tree before the first OnDestroy, parent ahead of child in each pass.
    EXPECT_EQ(journal, (std::vector<std::string>{"P.Update", "C.Update", "P.OnDisable", "C.OnDisable", "P.OnDestroy",
                                                 "C.OnDestroy"}));
    EXPECT_EQ(Rt().GetScene().RootCount(), 0u);
}

TEST_F(LifecycleTest, HandlesReadNullAfterDestroyImmediate)
{
    GameObject& object = GameObject::Create("A");
    Ref<Probe> probe(object.AddComponent<Probe>());
    Ref<engine::Transform> transform(object.GetTransform());
    engine::DestroyImmediate(object);
    EXPECT_EQ(probe.Get(), nullptr);
    EXPECT_EQ(transform.Get(), nullptr);
}

TEST_F(LifecycleTest, ChildLookupByPath)
{
    GameObject& root = GameObject::Create("Root");
    GameObject& content = GameObject::Create("Content", &root);
    GameObject& list = GameObject::Create("List", &content);
    // A path given to an object starts below it, while the scene's path starts with the root's own
    // name.
    EXPECT_EQ(root.Find("Content/List"), &list);
    EXPECT_EQ(root.Find("Content/Missing"), nullptr);
    EXPECT_EQ(Rt().GetScene().Find("Root/Content/List"), &list);
    EXPECT_EQ(list.Path(), "Root/Content/List");
}

TEST_F(LifecycleTest, ObjectsAndComponentsCreatedDuringStartPassStartNextFrame)
{
    GameObject& host = GameObject::Create("Host");
    GameObject& other = GameObject::Create("Other");
    // Start runs before Update within a frame, so both Probes made here exist before that frame's
    // updates begin. They must still wait: in the next frame both Starts come first, then both
    // Updates.
    host.AddComponent<StartHook>().onStart = [&] {
        other.AddComponent<Probe>();
        GameObject::Create("Spawned", &host).AddComponent<Probe>();
    };
    Rt().Frame();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Other.Awake", "Other.OnEnable", "Spawned.Awake", "Spawned.OnEnable"}));
    journal.clear();
    Rt().Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"Other.Start", "Spawned.Start", "Other.Update", "Spawned.Update"}));
}

TEST_F(LifecycleTest, DeactivationStopsUpdatesAndReactivationResumesWithoutSecondStart)
{
    GameObject& parent = GameObject::Create("P");
    GameObject& child = GameObject::Create("C", &parent);
    auto& probe = child.AddComponent<Probe>();
    Rt().Frame();
    parent.SetActive(false);
    EXPECT_FALSE(probe.IsActiveAndEnabled());
    Rt().RunFrames(3);
    parent.SetActive(true);
    Rt().Frame();
    // One update before the pause, none in the three inactive frames and one after it.
    EXPECT_EQ(probe.updates, 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"C.Awake", "C.OnEnable", "C.Start", "C.Update", "C.OnDisable",
                                                 "C.OnEnable", "C.Update"}));
}

// Switching the parent on again must not override the child's own inactive flag, so the Probe
// doesn't even get Awake.
TEST_F(LifecycleTest, DisabledChildOfReactivatedParentStaysQuiet)
{
    GameObject& parent = GameObject::Create("P");
    GameObject& child = GameObject::Create("C", &parent);
    child.SetActive(false);
    auto& probe = child.AddComponent<Probe>();
    parent.SetActive(false);
    parent.SetActive(true);
    Rt().RunFrames(2);
    EXPECT_EQ(probe.updates, 0);
    EXPECT_TRUE(journal.empty());
}

TEST_F(LifecycleTest, DestroyCalledFromOnDestroyIsFlushedInTheSamePass)
{
    GameObject& first = GameObject::Create("First");
    GameObject& second = GameObject::Create("Second");
    // Second is queued while the end-of-frame destruction is already running. It has to go in that
    // same frame, with its hooks starting after First's OnDestroy.
    first.AddComponent<Probe>().onDestroy = [&] { engine::Destroy(second); };
    second.AddComponent<Probe>();
    Ref<GameObject> secondRef(second);
    Rt().Frame();
    journal.clear();
    engine::Destroy(first);
    Rt().Frame();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(journal, (std::vector<std::string>{"First.Update", "Second.Update", "First.OnDisable", "First.OnDestroy",
                                                 "Second.OnDisable", "Second.OnDestroy"}));
    EXPECT_FALSE(Rt().GetScene().HasPendingDestroy());
}

TEST_F(LifecycleTest, DestroyOfItselfFromOnDestroyIsANoOp)
{
    GameObject& object = GameObject::Create("A");
    auto& probe = object.AddComponent<Probe>();
    // Destruction of the object is under way when these calls arrive. Starting it over would run
    // OnDestroy again, which the count of 1 rules out.
    probe.onDestroy = [&] {
        engine::Destroy(object);
        engine::DestroyImmediate(object);
        engine::DestroyImmediate(probe);
    };
    engine::Destroy(object);
    Rt().Frame();
    EXPECT_EQ(Rt().GetScene().RootCount(), 0u);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.OnDestroy"), 1);
}

TEST_F(LifecycleTest, DestroyedComponentLeavesItsObjectAtEndOfFrame)
{
    GameObject& object = GameObject::Create("A");
    Ref<Probe> probe(object.AddComponent<Probe>());
    Rt().Frame();
    engine::Destroy(*probe);
    EXPECT_TRUE(probe);
    EXPECT_EQ(object.GetComponent<Probe>(), nullptr);  // already hidden from lookups
    Rt().Frame();
    EXPECT_FALSE(probe);
    // The component left is not one the test added; the object had it from the start.
    EXPECT_EQ(object.Components().size(), 1u);
    EXPECT_EQ(journal.back(), "A.OnDestroy");
    // Hidden from lookups doesn't mean stopped: the Probe updates once before Destroy and once
    // more in the frame that removes it.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.Update"), 2);
}

TEST_F(LifecycleTest, DestroyTokenIsCancelledBeforeOnDestroy)
{
    GameObject& object = GameObject::Create("A");
    auto& probe = object.AddComponent<Probe>();
    engine::CancellationToken token = probe.DestroyToken();
    bool wasCancelledInOnDestroy = false;
    probe.onDestroy = [&] { wasCancelledInOnDestroy = token.IsCancellationRequested(); };
    Rt().Frame();
    engine::Destroy(object);
    // Destroy just queues the object, so the token stays uncancelled until the frame's end takes
    // it apart.
    EXPECT_FALSE(token.IsCancellationRequested());
    Rt().Frame();
    EXPECT_TRUE(wasCancelledInOnDestroy);
    EXPECT_TRUE(token.IsCancellationRequested());
}

TEST_F(LifecycleTest, ObjectsMadeDuringTheirParentsDestructionAreNotLeftInTheFrameLists)
{
    GameObject& parent = GameObject::Create("P");
    parent.AddComponent<Probe>().onDestroy = [&] {
        GameObject::Create("Late", &parent).AddComponent<Probe>();
        // The tag is set after AddComponent returns, so a hook run inside that call would be noted
        // under P.
        parent.AddComponent<Probe>().tag = "Extra";
    };
    engine::Destroy(parent);
    // The first frame destroys P and runs the callback; the second would walk any entry left
    // behind by Late or Extra.
    Rt().RunFrames(2);  // a stale list entry would be called here
    EXPECT_EQ(Rt().GetScene().RootCount(), 0u);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Late.Update"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Extra.Update"), 0);
}

TEST_F(LifecycleTest, FocusChangesReachEnabledComponentsOfActiveObjectsOnly)
{
    GameObject& started = GameObject::Create("Started");
    started.AddComponent<Probe>();
    GameObject& inactive = GameObject::Create("Inactive");
    inactive.AddComponent<Probe>();
    GameObject& disabled = GameObject::Create("Disabled");
    disabled.AddComponent<Probe>();
    Rt().Frame();
    inactive.SetActive(false);
    disabled.GetComponent<Probe>()->SetEnabled(false);
    GameObject& fresh = GameObject::Create("Fresh");  // enabled, not started yet
    fresh.AddComponent<Probe>();
    journal.clear();

    Rt().QueueFocusChange(false);
    Rt().QueueFocusChange(true);
    EXPECT_TRUE(journal.empty());
    Rt().Frame();
    // Focus changes are delivered before the frame's Start and Update calls, so the first four
    // entries are enough. Each change reaches both receivers before the next one is sent.
    const std::vector<std::string> focus(journal.begin(), journal.begin() + 4);
    EXPECT_EQ(focus, (std::vector<std::string>{"Started.Focus(false)", "Fresh.Focus(false)", "Started.Focus(true)",
                                               "Fresh.Focus(true)"}));
    journal.clear();
    Rt().Frame();
    // No focus entries here: the queue was emptied by the frame before.
    EXPECT_EQ(journal, (std::vector<std::string>{"Started.Update", "Fresh.Update"}));
}

TEST_F(LifecycleTest, KeptObjectsSurviveClearScene)
{
    GameObject& plain = GameObject::Create("Plain");
    GameObject& kept = GameObject::Create("Kept");
    GameObject& holder = GameObject::Create("Holder");
    GameObject& keptChild = GameObject::Create("KeptChild", &holder);
    GameObject::Create("Grandchild", &keptChild);
    Rt().GetScene().KeepAcrossScenes(kept);
    // Its parent Holder isn't kept, so KeptChild has to leave it and become a root, taking
    // Grandchild along. That makes two roots afterwards, Kept and KeptChild.
    Rt().GetScene().KeepAcrossScenes(keptChild);
    Ref<GameObject> plainRef(plain);
    Ref<GameObject> holderRef(holder);

    Rt().ClearScene();
    EXPECT_TRUE(plainRef);  // deferred to the end of the frame
    Rt().Frame();
    EXPECT_FALSE(plainRef);
    EXPECT_FALSE(holderRef);
    ASSERT_EQ(Rt().GetScene().RootCount(), 2u);
    EXPECT_EQ(Rt().GetScene().Root(0), &kept);
    EXPECT_EQ(Rt().GetScene().Find("KeptChild/Grandchild")->Path(), "KeptChild/Grandchild");
}

}  // namespace
