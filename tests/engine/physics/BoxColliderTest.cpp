/*
 * Checks collider contacts end to end: bodies are built in a scene, a frame's overlap pass finds
 * boxes that overlap and whose masks agree, and handlers on both objects are told of starts and
 * stops. Probes write those calls into journals that are compared with exact sequences, so a
 * missing, repeated or misordered call fails. The contact tests change a body, run frames and only
 * then read the journals. Box geometry and mask arithmetic are checked directly, without a frame.
 */
#include "support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CollisionHandler.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/ui/RectTransform.h"

#include <string>
#include <vector>

namespace {

using engine::BoxCollider;
using engine::Component;
using engine::GameObject;
using engine::LayerMask;
using engine::Vector2;
using engine::Vector3;

// Writes "enter:<other>" and "exit:<other>" for every notification, also
// into `mirror` when set (which outlives the probe).
class ContactProbe : public Component, public engine::ICollisionHandler {
public:
    std::vector<std::string> journal;
    // Not owned. The vector must live until the probe has had its last call, scene teardown
    // included.
    std::vector<std::string>* mirror = nullptr;

    void OnCollisionEnter(BoxCollider& other) override { Note("enter:" + other.GetGameObject().Name()); }
    void OnCollisionExit(BoxCollider& other) override { Note("exit:" + other.GetGameObject().Name()); }

private:
    void Note(const std::string& line)
    {
        journal.push_back(line);
        if (mirror != nullptr) {
            mirror->push_back(line);
        }
    }
};

// Destroys the other object at once from inside the start notification.
class ImmediateDestroyer : public Component, public engine::ICollisionHandler {
public:
    int enters = 0;
    int exits = 0;

    void OnCollisionEnter(BoxCollider& other) override
    {
        // Counted first, so the start is on record before the destruction can bring on the
        // matching stop. The collider must not be used after the call below.
        ++enters;
        engine::DestroyImmediate(other.GetGameObject());
    }
    void OnCollisionExit(BoxCollider&) override { ++exits; }
};

using Journal = std::vector<std::string>;

class BoxColliderTest : public enginetest::EngineFixture {
protected:
    BoxColliderTest() { engine::InstallPhysicsSystems(Rt()); }

    // Plain pointers to things the engine owns; each is valid only until its target is destroyed.
    struct Body {
        GameObject* object;
        BoxCollider* collider;
        ContactProbe* probe;
    };

    // The default size puts each side one unit from the centre, so a body at x = 1.5 spans 0.5 to
    // 2.5. The collider is added before the probe, and handlers that a test adds later come after
    // both.
    static Body MakeBody(const std::string& name, Vector2 position, Vector2 size = {2.0f, 2.0f}, int layer = 0)
    {
        GameObject& object = GameObject::Create(name);
        object.SetLayer(layer);
        object.GetTransform().SetLocalPosition(Vector3(position, 0.0f));
        auto& collider = object.AddComponent<BoxCollider>();
        collider.SetSize(size);
        auto& probe = object.AddComponent<ContactProbe>();
        return {&object, &collider, &probe};
    }
};

TEST_F(BoxColliderTest, OverlappingBoxesStartAndStopTouchingOnBothSides)
{
    Body a = MakeBody("A", {0.0f, 0.0f});
    Body b = MakeBody("B", {1.5f, 0.5f});
    EXPECT_TRUE(a.probe->journal.empty()) << "contacts are found by the frame's overlap pass, not on enable";

    Rt().Frame();
    EXPECT_EQ(a.probe->journal, Journal{"enter:B"});
    EXPECT_EQ(b.probe->journal, Journal{"enter:A"});
    EXPECT_TRUE(a.collider->IsTouching(*b.collider));
    EXPECT_EQ(a.collider->TouchingCount(), 1);

    Rt().RunFrames(3);
    EXPECT_EQ(a.probe->journal, Journal{"enter:B"}) << "a lasting contact is announced once";

    b.object->GetTransform().SetLocalPosition({3.0f, 0.0f, 0.0f});
    Rt().Frame();
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(a.probe->journal, (Journal{"enter:B", "exit:B"}));
    EXPECT_EQ(b.probe->journal, (Journal{"enter:A", "exit:A"}));
    EXPECT_FALSE(a.collider->IsTouching(*b.collider));
    EXPECT_EQ(engine::Physics::ContactCount(), 0u);
}

// Geometry of the world-space boxes, including rotation about z, scale from
// a parent and the rect-size option.
TEST_F(BoxColliderTest, WorldBoxesFollowPlacementRotationAndRect)
{
    struct Case {
        const char* what;
        Vector2 position;
        float rotation;
        bool expected;
    };
    // A spans -1 to 1 on both axes. Contact of zero area does not count: at x = 2 B begins at
    // exactly 1, where A ends. In the 45 degree rows B's near face is 1 from its centre. At (2.3,
    // 2.3) the centre is 3.25 from the origin, so the face lies at 2.25, beyond A's corner at
    // 1.41; at (1.5, 1.5) it lies at 1.12, short of that corner.
    const Case cases[] = {
        {"overlapping", {1.5f, 0.5f}, 0.0f, true},
        {"sharing only an edge", {2.0f, 0.0f}, 0.0f, false},
        {"sharing only a corner", {2.0f, 2.0f}, 0.0f, false},
        {"just apart vertically", {0.0f, 2.01f}, 0.0f, false},
        // A diamond whose bounding box overlaps A's corner but whose edges
        // stay clear of it: only a rotation-aware test says apart.
        {"rotated, bounds overlap but box does not", {2.3f, 2.3f}, 45.0f, false},
        {"rotated and overlapping", {1.5f, 1.5f}, 45.0f, true},
    };
    Body a = MakeBody("A", {0.0f, 0.0f});
    Body b = MakeBody("B", {0.0f, 0.0f});
    for (const Case& c : cases) {
        // No frame runs in this loop, so Overlaps has to work from the current transforms. The
        // same two bodies serve every case, hence position and rotation are both set each time.
        b.object->GetTransform().SetLocalPosition(Vector3(c.position, 0.0f));
        b.object->GetTransform().SetLocalRotationZ(c.rotation);
        EXPECT_EQ(a.collider->Overlaps(*b.collider), c.expected) << c.what;
        EXPECT_EQ(b.collider->Overlaps(*a.collider), c.expected) << c.what << " (reversed)";
    }

    // Size and offset are local units: a parent scaled by 3 makes a unit box
    // at local x = 1 span world x 1.5 .. 4.5.
    GameObject& parent = GameObject::Create("Parent");
    parent.GetTransform().SetLocalScale({3.0f, 3.0f, 1.0f});
    Body scaled = MakeBody("Scaled", {0.0f, 0.0f}, {1.0f, 1.0f});
    scaled.object->SetParent(&parent);
    scaled.collider->SetOffset({1.0f, 0.0f});
    const engine::Rect bounds = scaled.collider->WorldBounds();
    EXPECT_FLOAT_EQ(bounds.XMin(), 1.5f);
    EXPECT_FLOAT_EQ(bounds.XMax(), 4.5f);
    EXPECT_FLOAT_EQ(bounds.height, 3.0f);

    // With useRectSize the box is the element's rect, pivot included.
    GameObject& element = GameObject::Create("Element");
    auto& rect = element.AddComponent<engine::RectTransform>();
    rect.SetSizeDelta({100.0f, 40.0f});
    // Pivot (0, 0) puts the rect's minimum corner at the object's origin, giving 0 to 100 by 0 to
    // 40; a centred pivot would give -50 to 50 by -20 to 20.
    rect.SetPivot({0.0f, 0.0f});
    auto& rectCollider = element.AddComponent<BoxCollider>();
    rectCollider.SetUseRectSize(true);
    EXPECT_EQ(rectCollider.LocalBox(), engine::Rect(0.0f, 0.0f, 100.0f, 40.0f));
    b.object->GetTransform().SetLocalRotationZ(0.0f);
    b.object->GetTransform().SetLocalPosition({99.5f, 39.5f, 0.0f});
    EXPECT_TRUE(rectCollider.Overlaps(*b.collider));
    // B now spans x from -2 to 0 and merely shares the rect's edge at x = 0. A box centred on the
    // origin would overlap it and fail here.
    b.object->GetTransform().SetLocalPosition({-1.0f, 20.0f, 0.0f});
    EXPECT_FALSE(rectCollider.Overlaps(*b.collider)) << "the rect starts at the pivot, not at its centre";
}

enum class Removal { DisableCollider, DeactivateObject, DestroyCollider, DestroyObject, DestroyObjectImmediately };

// canComeBack is true only where b's object and collider both survive the removal, so that the
// test may still use its pointers to them.
struct RemovalCase {
    const char* name;
    Removal removal;
    bool canComeBack;
};

class ContactEndTest : public BoxColliderTest, public testing::WithParamInterface<RemovalCase> {
protected:
    // The runtime goes first: tearing down its scene still ends contacts,
    // and the probe writes into the journal while it does.
    ~ContactEndTest() override { runtime.reset(); }
    Journal bJournal;
};

TEST_P(ContactEndTest, RemovingOneSideEndsTheContactOnce)
{
    const RemovalCase& c = GetParam();
    Body a = MakeBody("A", {0.0f, 0.0f});
    Body b = MakeBody("B", {1.0f, 0.0f});
    Rt().Frame();
    ASSERT_EQ(a.probe->journal, Journal{"enter:B"});
    // The start was noted before the mirror was set, so it is copied over first. From here on the
    // list is read in place of the probe, which may be destroyed.
    bJournal = b.probe->journal;
    b.probe->mirror = &bJournal;

    switch (c.removal) {
    case Removal::DisableCollider:
        b.collider->SetEnabled(false);
        break;
    case Removal::DeactivateObject:
        b.object->SetActive(false);
        break;
    case Removal::DestroyCollider:
        engine::Destroy(*b.collider);
        break;
    case Removal::DestroyObject:
        engine::Destroy(*b.object);
        break;
    case Removal::DestroyObjectImmediately:
        engine::DestroyImmediate(*b.object);
        break;
    }
    // Several frames give a deferred destruction time to take effect, and would also expose a stop
    // that is sent twice.
    Rt().RunFrames(3);
    EXPECT_EQ(a.probe->journal, (Journal{"enter:B", "exit:B"}));
    // The removed side hears too: its stop comes while it is still alive.
    EXPECT_EQ(bJournal, (Journal{"enter:A", "exit:A"}));
    EXPECT_EQ(a.collider->TouchingCount(), 0);
    EXPECT_EQ(engine::Physics::ContactCount(), 0u);

    if (c.canComeBack) {
        b.collider->SetEnabled(true);
        b.object->SetActive(true);
        Rt().Frame();
        EXPECT_EQ(a.probe->journal, (Journal{"enter:B", "exit:B", "enter:B"}));
    }
}

// The name field ends the test's full name, as in
// Removals/ContactEndTest.RemovingOneSideEndsTheContactOnce/DisableCollider, so it may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Removals, ContactEndTest,
                         testing::Values(RemovalCase{"DisableCollider", Removal::DisableCollider, true},
                                         RemovalCase{"DeactivateObject", Removal::DeactivateObject, true},
                                         RemovalCase{"DestroyCollider", Removal::DestroyCollider, false},
                                         RemovalCase{"DestroyObject", Removal::DestroyObject, false},
                                         RemovalCase{"DestroyObjectImmediately", Removal::DestroyObjectImmediately,
                                                     false}),
                         [](const testing::TestParamInfo<RemovalCase>& param) { return param.param.name; });

TEST_F(BoxColliderTest, LayerMasksDecideWhichPairsTouch)
{
    constexpr int kOverlayLayer = 8;
    constexpr int kAdLayer = 9;
    engine::LayerMask::SetLayerName(kOverlayLayer, "Overlay");
    engine::LayerMask::SetLayerName(kAdLayer, "NativeAd");

    Body overlay = MakeBody("Overlay", {0.0f, 0.0f}, {10.0f, 10.0f}, kOverlayLayer);
    // A pair touches only if each box's mask admits the other's layer. Narrowing this one mask is
    // therefore enough to keep Plain away, although Plain's own mask would allow the overlay.
    overlay.collider->SetCollisionMask(LayerMask::FromNames({"NativeAd"}));
    Body ad1 = MakeBody("Ad1", {1.0f, 0.0f}, {2.0f, 2.0f}, kAdLayer);
    // The ads span x from 0 to 2 and from -2 to 0, so they share an edge and do not touch each
    // other.
    Body ad2 = MakeBody("Ad2", {-1.0f, 0.0f}, {2.0f, 2.0f}, kAdLayer);
    Body plain = MakeBody("Plain", {0.0f, 1.0f}, {2.0f, 2.0f}, 0);
    Rt().Frame();

    EXPECT_EQ(overlay.collider->TouchingCount(), 2);
    EXPECT_EQ(overlay.probe->journal, (Journal{"enter:Ad1", "enter:Ad2"}));
    // The plain box touches both ads (all masks allow each other) but not
    // the overlay, whose mask leaves its layer out.
    EXPECT_EQ(plain.probe->journal, (Journal{"enter:Ad1", "enter:Ad2"}));
    EXPECT_EQ(ad1.collider->TouchingCount(LayerMask::Of(kOverlayLayer)), 1);
    EXPECT_EQ(ad1.collider->TouchingCount(LayerMask::Of(0)), 1);

    // Moving an object to another layer ends its contacts at the next pass.
    ad2.object->SetLayer(0);
    Rt().Frame();
    EXPECT_EQ(overlay.collider->TouchingCount(), 1);
    EXPECT_EQ(overlay.probe->journal.back(), "exit:Ad2");
}

TEST_F(BoxColliderTest, LayerMasksBuildFromBitsAndNames)
{
    engine::LayerMask::SetLayerName(12, "Popups");
    // "UI" resolves to bit 5 without being named in this test. The unknown name adds no bit and
    // leaves the others intact.
    const LayerMask mask = LayerMask::FromNames({"UI", "Popups", "NoSuchLayer"});
    EXPECT_EQ(mask.Bits(), (1u << 5) | (1u << 12));
    EXPECT_TRUE(mask.Contains(12));
    EXPECT_FALSE(mask.Contains(0));
    // Layers run from 0 to 31. Numbers outside need a range check, as shifting a 32-bit value by
    // -1 or 32 is undefined in C++.
    EXPECT_FALSE(mask.Contains(-1));
    EXPECT_FALSE(LayerMask::Everything().Contains(32));
    EXPECT_EQ(LayerMask(0b101u).Without(0), LayerMask::Of(2));
    EXPECT_TRUE(log->Contains("NoSuchLayer")) << "an unknown layer name is reported";
}

TEST_F(BoxColliderTest, HandlerThatDestroysTheOtherSideLeavesBalancedNotifications)
{
    Body a = MakeBody("A", {0.0f, 0.0f});
    // The destroyer comes before A's probe, so the probe's start is due
    // after the contact has already ended.
    auto& destroyer = a.object->AddComponent<ImmediateDestroyer>();
    // The probe from MakeBody stands ahead of the destroyer and would hear the starts first. The
    // frame completes its removal, and a new probe then goes to the end; a.probe must not be used
    // after that.
    engine::Destroy(*a.probe);
    Rt().Frame();
    auto& lateProbe = a.object->AddComponent<ContactProbe>();
    MakeBody("B", {1.0f, 0.0f});
    // B spans x from 0 to 2 and C from -2 to 0, so each overlaps A but not the other, and two
    // contacts begin in the same pass.
    MakeBody("C", {-1.0f, 0.0f});
    Rt().Frame();

    EXPECT_EQ(destroyer.enters, 2);
    EXPECT_EQ(destroyer.exits, 2);
    EXPECT_TRUE(lateProbe.journal.empty()) << "a contact that ended before its start reached a handler stays unheard";
    EXPECT_EQ(engine::Physics::ContactCount(), 0u);
    EXPECT_EQ(Rt().GetScene().Find("B"), nullptr);
}

}  // namespace
