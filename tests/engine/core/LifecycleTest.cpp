#include "support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <string>
#include <vector>

namespace {

using engine::Component;
using engine::GameObject;
using engine::Ref;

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
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook)
    {
        if (g_journal != nullptr) {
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
        if (!done) {
            done = true;
            target->AddComponent<Probe>();
        }
    }
};

class LifecycleTest : public enginetest::EngineFixture {
protected:
    LifecycleTest() { g_journal = &journal; }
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
    EXPECT_EQ(journal, (std::vector<std::string>{"C.Awake", "C.OnEnable", "C.OnDisable", "C.OnEnable", "C.Start",
                                                 "C.Update"}));
}

TEST_F(LifecycleTest, DisabledComponentsGetNoUpdates)
{
    GameObject& object = GameObject::Create("A");
    auto& probe = object.AddComponent<Probe>();
    Rt().Frame();
    probe.SetEnabled(false);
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
    EXPECT_EQ(journal, (std::vector<std::string>{"P.Update", "C.Update", "P.OnDisable", "C.OnDisable",
                                                 "P.OnDestroy", "C.OnDestroy"}));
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
    EXPECT_EQ(root.Find("Content/List"), &list);
    EXPECT_EQ(root.Find("Content/Missing"), nullptr);
    EXPECT_EQ(Rt().GetScene().Find("Root/Content/List"), &list);
    EXPECT_EQ(list.Path(), "Root/Content/List");
}

}  // namespace
