/*
 * Checks that Instantiate makes an independent copy of an object tree. The source is either built
 * by hand from live objects or loaded from a JSON template, then copied, and the copy is compared
 * with it. Handles are the main concern: those into the source tree must move to the copy, while
 * those to outside objects and shared assets must stay. Other cases cover creation hooks,
 * placement, the typed form and types that cannot be copied.
 */
#include "engine/data/Instantiate.h"

#include "engine/data/JsonFieldWriter.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystems.h"

#include "DataFixture.h"

#include <gmock/gmock.h>

namespace {

using datatest::Marker;
using datatest::Mood;
using datatest::Palette;
using datatest::PanelTransform;
using datatest::Sample;
using datatest::Waker;
using engine::GameObject;
using engine::Instantiate;
using engine::Resources;
using engine::Vector2;
using engine::Vector3;

class InstantiateTest : public datatest::DataFixture {
protected:
    InstantiateTest()
    {
        // Set before a test creates any Waker, since the hooks write through this static pointer.
        Waker::journal = &journal;
        Write("Palettes/Warm.json", R"({"type": "Palette", "label": "warm"})");
    }
    // The pointer would otherwise outlast the journal member, and a Waker waking later would write
    // into a destroyed vector.
    ~InstantiateTest() override { Waker::journal = nullptr; }

    // Root (Sample) with children A (Marker) and B, and a separate External
    // object (Marker) that the sample also points at.
    GameObject& BuildLiveTree()
    {
        GameObject& root = GameObject::Create("Root");
        GameObject& a = GameObject::Create("A", &root);
        GameObject::Create("B", &root);
        GameObject& external = GameObject::Create("External");
        aMarker = &a.AddComponent<Marker>();
        externalMarker = &external.AddComponent<Marker>();
        Sample& sample = root.AddComponent<Sample>();
        // The handles below mix targets inside the tree (root, A and its marker) with External
        // ones, in single fields, in a list, in a nested struct and in a list of structs, so each
        // kind of field is tested for remapping.
        sample.object = &a;
        sample.marker = aMarker;
        sample.markers = {aMarker, externalMarker};
        sample.slot.target = &external;
        sample.slot.marker = aMarker;
        // Each of the two slots sets one handle and leaves the other empty, so empty handles are
        // copied as well.
        sample.slots.resize(2);
        sample.slots[0].target = &root;
        sample.slots[1].marker = externalMarker;
        sample.palette = Resources::Load<Palette>("Palettes/Warm");
        return root;
    }

    std::vector<std::string> journal;
    Marker* aMarker = nullptr;
    Marker* externalMarker = nullptr;
};

TEST_F(InstantiateTest, HandlesIntoTheCopiedTreePointAtTheCopiesAndOthersAreKept)
{
    GameObject& original = BuildLiveTree();
    GameObject& copy = Instantiate(original, nullptr);
    const Sample& sample = *copy.GetComponent<Sample>();
    Marker* copiedMarker = copy.Find("A")->GetComponent<Marker>();
    ASSERT_NE(copiedMarker, nullptr);
    // Without this check the later comparisons could pass on a copy that merely points back at the
    // original's marker.
    ASSERT_NE(copiedMarker, aMarker);

    EXPECT_EQ(sample.object.Get(), copy.Find("A"));
    EXPECT_EQ(sample.marker.Get(), copiedMarker);
    ASSERT_EQ(sample.markers.size(), 2u);
    EXPECT_EQ(sample.markers[0].Get(), copiedMarker);
    // External is not below the copied root, so there is no counterpart to map to and the handle
    // stays as it was.
    EXPECT_EQ(sample.markers[1].Get(), externalMarker);
    EXPECT_EQ(sample.slot.target.Get(), &externalMarker->GetGameObject());
    EXPECT_EQ(sample.slot.marker.Get(), copiedMarker);
    ASSERT_EQ(sample.slots.size(), 2u);
    // The root itself counts as part of the tree: a handle to the original root becomes one to the
    // copy's root.
    EXPECT_EQ(sample.slots[0].target.Get(), &copy);
    EXPECT_EQ(sample.slots[1].marker.Get(), externalMarker);
    EXPECT_EQ(sample.palette, original.GetComponent<Sample>()->palette);  // assets are shared

    // The original still points into itself.
    EXPECT_EQ(original.GetComponent<Sample>()->marker.Get(), aMarker);
}

TEST_F(InstantiateTest, CopiesFromOneSourceEachPointIntoThemselves)
{
    // A source writes the original once; the copies after the first read
    // what it wrote, and still map their handles to their own objects.
    GameObject& original = BuildLiveTree();
    // One source serves three copies, so a mapping left over from an earlier copy would show up as
    // a handle into the wrong tree.
    engine::CopySource source;
    std::vector<std::unique_ptr<GameObject>> copies;
    for (int i = 0; i < 3; ++i) {
        copies.push_back(source.InstantiateDetached(original));
    }
    // The fourth copy comes from the free function, to hold both ways of copying to the same
    // result.
    copies.push_back(engine::InstantiateDetached(original));
    const auto fieldsOf = [](GameObject& root) {
        // Handles are written relative to the given root, so the one to A reads the same in both
        // trees although it points at different objects.
        return engine::JsonFieldWriter(engine::JsonWriteOptions{&root}).Write(*root.GetComponent<Sample>());
    };
    for (const auto& copy : copies) {
        // The copy is a reference into the vector, so the difference of addresses is its index, 0
        // to 3, shown when a check fails.
        SCOPED_TRACE(&copy - copies.data());
        const Sample& sample = *copy->GetComponent<Sample>();
        Marker* copiedMarker = copy->Find("A")->GetComponent<Marker>();
        EXPECT_EQ(sample.object.Get(), copy->Find("A"));
        EXPECT_EQ(sample.marker.Get(), copiedMarker);
        ASSERT_EQ(sample.markers.size(), 2u);
        EXPECT_EQ(sample.markers[0].Get(), copiedMarker);
        EXPECT_EQ(sample.markers[1].Get(), externalMarker);
        ASSERT_EQ(sample.slots.size(), 2u);
        EXPECT_EQ(sample.slots[0].target.Get(), copy.get());
        EXPECT_EQ(sample.palette, original.GetComponent<Sample>()->palette);
        EXPECT_EQ(fieldsOf(*copy), fieldsOf(original));
    }
}

TEST_F(InstantiateTest, TheCopyKeepsEveryFieldSwitchAndComponent)
{
    // Gives nearly every field a value other than its default, so that a field lost in copying
    // makes a difference. "big" does not fit in 32 bits, one marker is disabled and the child is
    // inactive. In handles, "Kid" names the child and "." the object itself.
    Write("Prefabs/Full.json", R"({
        "layer": 3,
        "components": [
            {"type": "PanelTransform", "localPosition": [1, 2, 3], "localRotationZ": 45, "localScale": [2, 2, 1],
             "sizeDelta": [30, 40]},
            {"type": "Marker", "tag": "first", "enabled": false},
            {"type": "Sample", "flag": true, "count": -4, "big": 12345678901, "speed": 1.5, "precise": 0.125,
             "title": "copy me", "size": [1, 2], "offset": [3, 4, 5], "margins": [6, 7, 8, 9],
             "tint": "#10203040", "mood": "Angry", "limit": 8, "tags": ["x", "y"],
             "slot": {"label": "s", "target": "Kid", "counts": [1, 2, 3]},
             "slots": [{"label": "t", "marker": "."}], "object": "Kid", "marker": ".", "markers": ["."],
             "palette": "Palettes/Warm"},
            {"type": "Marker", "tag": "second"}
        ],
        "children": [{"name": "Kid", "active": false, "layer": 1}]
    })");
    GameObject* original = Resources::Load<GameObject>("Prefabs/Full");
    ASSERT_NE(original, nullptr) << testing::PrintToString(Errors());
    GameObject& copy = Instantiate(*original, nullptr);

    // Written with paths from each tree's own root, the two trees read the same.
    auto describe = [](GameObject& root) {
        nlohmann::json all = nlohmann::json::array();
        // The root and its single child are the whole tree of this template.
        for (GameObject* object : {&root, root.Child(0)}) {
            // Name, active switch and layer belong to the object and not to a component, so they
            // are recorded apart from the component fields.
            all.push_back({object->Name(), object->ActiveSelf(), object->Layer()});
            for (const auto& component : object->Components()) {
                engine::JsonFieldWriter writer(engine::JsonWriteOptions{&root});
                all.push_back(
                    {engine::TypeRegistry::NameOf(*component), component->IsEnabled(), writer.Write(*component)});
            }
        }
        return all;
    };
    EXPECT_EQ(describe(copy), describe(*original));
    // The copy must get the richer transform class too; with a plain Transform, sizeDelta would
    // have no place to go.
    EXPECT_NE(dynamic_cast<PanelTransform*>(&copy.GetTransform()), nullptr);
    // The object has two markers, and "." leads to the first of them, the disabled one tagged
    // "first".
    EXPECT_EQ(copy.GetComponent<Sample>()->marker.Get(), copy.GetComponent<Marker>());
    EXPECT_EQ(copy.GetComponent<Sample>()->mood, Mood::Angry);
    EXPECT_THAT(Errors(), testing::IsEmpty());
}

TEST_F(InstantiateTest, CreationHooksHaveRunWhenItReturnsAndInactivePartsWakeLater)
{
    // The root's handle points at a child, so the whole tree has to exist and be linked before the
    // root's Awake runs. The sleeper starts inactive and must stay silent at first.
    Write("Prefabs/Hooks.json", R"({
        "components": [{"type": "Waker", "tag": "root", "marker": "Mark"}],
        "children": [
            {"name": "Mark", "components": [{"type": "Marker", "tag": "copied mark"}]},
            {"name": "Sleeper", "active": false, "components": [{"type": "Waker", "tag": "sleeper"}]}
        ]
    })");
    GameObject* original = Resources::Load<GameObject>("Prefabs/Hooks");
    ASSERT_NE(original, nullptr) << testing::PrintToString(Errors());
    // Loading a template runs no hooks; they belong to the copies made from it.
    EXPECT_THAT(journal, testing::IsEmpty());

    GameObject& copy = Instantiate(*original, nullptr);
    // Awake already sees its handle resolved to the copy's marker.
    EXPECT_EQ(journal, (std::vector<std::string>{"root.Awake:copied mark", "root.OnEnable"}));
    EXPECT_EQ(copy.GetComponent<Waker>()->marker.Get(), copy.Find("Mark")->GetComponent<Marker>());

    // Drops the root's entries, so that what follows comes from waking the sleeper alone.
    journal.clear();
    copy.Find("Sleeper")->SetActive(true);
    // The sleeper's template sets no marker, so its Awake notes "-".
    EXPECT_EQ(journal, (std::vector<std::string>{"sleeper.Awake:-", "sleeper.OnEnable"}));
}

TEST_F(InstantiateTest, TheCopyBecomesTheLastChildAndKeepsItsLocalPlacement)
{
    GameObject& parent = GameObject::Create("Parent");
    // The parent is moved away from the origin so that local and world positions differ and cannot
    // be confused below.
    parent.GetTransform().SetLocalPosition({10, 20, 0});
    GameObject::Create("First", &parent);
    GameObject& original = GameObject::Create("Original");
    original.GetTransform().SetLocalPosition({1, 2, 0});

    GameObject& child = Instantiate(original, &parent);
    EXPECT_EQ(child.Parent(), &parent);
    EXPECT_EQ(child.SiblingIndex(), 1);
    // The local position is carried over unchanged, so under this parent the copy does not stand
    // where the original does in the world.
    EXPECT_EQ(child.GetTransform().LocalPosition(), Vector3(1, 2, 0));

    // The position given here is in world space. With the parent at (10, 20, 0), the local
    // position comes out as (15 - 10, 25 - 20, 0) = (5, 5, 0).
    GameObject& placed = Instantiate(original, &parent, Vector3(15, 25, 0));
    EXPECT_EQ(placed.SiblingIndex(), 2);
    EXPECT_EQ(placed.GetTransform().LocalPosition(), Vector3(5, 5, 0));
    EXPECT_EQ(placed.GetTransform().Position(), Vector3(15, 25, 0));

    GameObject& root = Instantiate(original, nullptr);
    EXPECT_EQ(root.Parent(), nullptr);
    // Without a parent the copy becomes a root of the scene, added after the existing ones.
    EXPECT_EQ(Rt().GetScene().Roots().back().get(), &root);
    EXPECT_EQ(root.Name(), "Original");
}

TEST_F(InstantiateTest, TheTypedFormReturnsTheCopysComponent)
{
    GameObject& original = BuildLiveTree();
    GameObject& parent = GameObject::Create("Parent");
    // Passing a component copies the object it sits on and returns the matching component of the
    // copy, so here A alone is copied, without Root or B.
    Marker* copied = Instantiate(*aMarker, &parent);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, aMarker);
    EXPECT_EQ(&copied->GetGameObject(), parent.Child(0));
    EXPECT_EQ(copied->GetGameObject().Name(), "A");

    // The sample sits on Root, so this copies the whole tree, and the marker handle can be
    // followed to the new A.
    Sample* sample = Instantiate(*original.GetComponent<Sample>(), nullptr, Vector3(7, 0, 0));
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->GetTransform().Position(), Vector3(7, 0, 0));
    EXPECT_EQ(sample->marker.Get(), sample->GetGameObject().Find("A")->GetComponent<Marker>());
}

// Deliberately absent from the type registry, so that a copy has no way to create it.
class Unlisted : public engine::Component {};

TEST_F(InstantiateTest, ComponentsOfUnregisteredTypesAreLeftOutWithAnError)
{
    GameObject& original = GameObject::Create("Root");
    original.AddComponent<Unlisted>();
    original.AddComponent<Marker>().tag = "kept";
    GameObject& copy = Instantiate(original, nullptr);
    EXPECT_EQ(copy.GetComponent<Unlisted>(), nullptr);
    EXPECT_EQ(copy.GetComponent<Marker>()->tag, "kept");
    // Exactly one message is expected, and it uses the bare class name without the unnamed
    // namespace. The copy still succeeds with its other components.
    EXPECT_THAT(Errors(), testing::ElementsAre("Instantiate: \"Root\" has a component of an unregistered or abstract "
                                               "type (Unlisted); the copy goes without it"));
    // The requested component is the one left out, so there is nothing to return and the result is
    // null. This stands after the error check, which expects a single message.
    EXPECT_EQ(Instantiate(*original.GetComponent<Unlisted>(), nullptr), nullptr);
}

class RectTemplateTest : public datatest::DataFixture {
protected:
    // The loader has to know "RectTransform" before a test loads its template.
    RectTemplateTest() { engine::RegisterUiTypes(); }
};

TEST_F(RectTemplateTest, RectTransformsFillTheSlotAndSurviveACopy)
{
    // The values differ between root and child, so a copy that mixed up the two transforms would
    // be noticed.
    Write("Prefabs/UI/Card.json", R"({
        "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -10],
                        "pivot": [0, 1]}],
        "children": [{"name": "Title", "components": [{"type": "RectTransform", "anchoredPosition": [5, 6]}]}]
    })");
    GameObject* card = Resources::Load<GameObject>("Prefabs/UI/Card");
    ASSERT_NE(card, nullptr) << testing::PrintToString(Errors());
    // Casting the object's own transform shows that the RectTransform took the place of the plain
    // one and was not added beside it.
    auto* rect = dynamic_cast<engine::RectTransform*>(&card->GetTransform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->AnchorMax(), Vector2(1, 1));
    EXPECT_EQ(rect->SizeDelta(), Vector2(-20, -10));

    GameObject& copy = Instantiate(*card, nullptr);
    auto* copiedRect = dynamic_cast<engine::RectTransform*>(&copy.GetTransform());
    ASSERT_NE(copiedRect, nullptr);
    EXPECT_EQ(copiedRect->AnchorMin(), Vector2(0, 0));
    EXPECT_EQ(copiedRect->SizeDelta(), Vector2(-20, -10));
    EXPECT_EQ(copiedRect->Pivot(), Vector2(0, 1));
    // The child's transform must keep its class as well, not just the root's.
    auto* title = dynamic_cast<engine::RectTransform*>(&copy.Find("Title")->GetTransform());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->AnchoredPosition(), Vector2(5, 6));
}

}  // namespace
