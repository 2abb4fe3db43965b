/*
 * Builds object trees from JSON templates and checks their structure, how handles are connected,
 * how one template includes or varies another, and what is logged when one is bad. Files are
 * written first and then loaded by path, because a loaded template stays in the cache. Handles may
 * name objects that come later in the document or sit in other templates, so several tests look at
 * the finished tree to see that those were connected. A template with an error loads as null, and
 * its messages name the file and the place inside it.
 */
#include "engine/data/Resources.h"
#include "engine/data/TemplateLoader.h"

#include "DataFixture.h"

#include <gmock/gmock.h>

namespace {

using datatest::Marker;
using datatest::PanelTransform;
using datatest::Sample;
using datatest::Waker;
using engine::GameObject;
using engine::Resources;
using engine::Vector2;
using engine::Vector3;

// Writes two templates that the tests below refer to, and gives Waker a journal to write in.
class TemplateTest : public datatest::DataFixture {
protected:
    TemplateTest()
    {
        // The pointer is static and outlives the fixture, so the destructor resets it while the
        // vector still exists. Otherwise a Waker in a later test could write into freed memory.
        Waker::journal = &journal;
        Write("Prefabs/Target.json", R"({
            "components": [{"type": "Marker", "tag": "target"}],
            "children": [{"name": "Inner", "components": [{"type": "Marker", "tag": "inner"}]}]
        })");
        // The handle "Label" is a path from this template's own root. The tests for nesting rely
        // on it still meaning the right Label once Button is copied into another tree.
        Write("Prefabs/Button.json", R"({
            "name": "Button",
            "components": [
                {"type": "PanelTransform", "sizeDelta": [100, 40]},
                {"type": "Sample", "title": "OK", "count": 1, "marker": "Label"}
            ],
            "children": [{"name": "Label", "components": [{"type": "Marker", "tag": "label"}]}]
        })");
    }
    ~TemplateTest() override { Waker::journal = nullptr; }

    std::vector<std::string> journal;
};

TEST_F(TemplateTest, BuildsADetachedTreeWithObjectsComponentsAndFields)
{
    // The root has no name, so it should take the file's. Its handle "Body" comes earlier in the
    // text than the object it names.
    Write("Prefabs/Panel.json", R"({
        "layer": 5,
        "components": [{"type": "Waker", "tag": "root", "marker": "Body"}],
        "children": [
            {"name": "Body", "components": [{"type": "Marker", "tag": "body"}, {"type": "Sample", "enabled": false}]},
            {"name": "Hidden", "active": false}
        ]
    })");
    GameObject* root = Resources::Load<GameObject>("Prefabs/Panel");
    // On failure the logged errors are printed, which say far more than a null pointer would.
    ASSERT_NE(root, nullptr) << testing::PrintToString(Errors());
    EXPECT_EQ(root->Name(), "Panel");  // named after the file when the template does not say
    EXPECT_EQ(root->Layer(), 5);
    ASSERT_EQ(root->ChildCount(), 2u);
    EXPECT_EQ(root->Child(0)->Name(), "Body");
    EXPECT_FALSE(root->Child(1)->ActiveSelf());
    EXPECT_FALSE(root->Child(0)->GetComponent<Sample>()->IsEnabled());
    EXPECT_EQ(root->GetComponent<Waker>()->marker->tag, "body");
    // Templates stay out of the scene and never wake.
    EXPECT_EQ(root->GetScene(), nullptr);
    EXPECT_THAT(journal, testing::IsEmpty());
}

TEST_F(TemplateTest, TransformEntriesFillTheTransformSlot)
{
    // The child lists two transform entries, the richer type first. Both must end up in the one
    // transform an object has.
    Write("Prefabs/Slots.json", R"({
        "components": [{"type": "Transform", "localPosition": [1, 2, 3]}],
        "children": [{"name": "Panel", "components": [
            {"type": "PanelTransform", "localPosition": [4, 5, 6], "sizeDelta": [10, 20]},
            {"type": "Transform", "localScale": [2, 2, 2]}
        ]}]
    })");
    GameObject* root = Resources::Load<GameObject>("Prefabs/Slots");
    ASSERT_NE(root, nullptr) << testing::PrintToString(Errors());
    EXPECT_EQ(root->GetTransform().LocalPosition(), Vector3(1, 2, 3));
    // The transform counts as a component, so 1 means that the entry filled the existing slot and
    // added nothing beside it.
    EXPECT_EQ(root->Components().size(), 1u);
    GameObject& panel = *root->Child(0);
    // The cast succeeds if the child's plain transform was replaced by the richer type.
    auto* transform = dynamic_cast<PanelTransform*>(&panel.GetTransform());
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(panel.Components().size(), 1u);
    EXPECT_EQ(transform->sizeDelta, Vector2(10, 20));
    EXPECT_EQ(transform->LocalPosition(), Vector3(4, 5, 6));
    EXPECT_EQ(transform->LocalScale(), Vector3(2, 2, 2));  // the base entry merged into the richer transform
}

TEST_F(TemplateTest, HandlesResolveAnywhereInTheTreeAndIntoOtherTemplates)
{
    // "Later/Deep" appears in the root's components, before the children that it names. A handle
    // with "template" and "path" starts from the other template's root instead of this one's.
    Write("Prefabs/Links.json", R"({
        "components": [{"type": "Sample",
            "object": ".", "marker": "Later/Deep", "markers": ["Later/Deep", {"template": "Prefabs/Target"}],
            "slot": {"target": {"template": "Prefabs/Target", "path": "Inner"}}}],
        "children": [{"name": "Later", "children": [{"name": "Deep", "components": [{"type": "Marker"}]}]}]
    })");
    GameObject* root = Resources::Load<GameObject>("Prefabs/Links");
    ASSERT_NE(root, nullptr) << testing::PrintToString(Errors());
    // Already loaded for the handles above, so this returns the cached tree. The handles must
    // point into that tree itself, not into a copy.
    GameObject* target = Resources::Load<GameObject>("Prefabs/Target");
    const Sample& sample = *root->GetComponent<Sample>();
    EXPECT_EQ(sample.object.Get(), root);
    EXPECT_EQ(sample.marker.Get(), root->Find("Later/Deep")->GetComponent<Marker>());
    ASSERT_EQ(sample.markers.size(), 2u);
    EXPECT_EQ(sample.markers[1].Get(), target->GetComponent<Marker>());
    EXPECT_EQ(sample.slot.target.Get(), target->Find("Inner"));
}

TEST_F(TemplateTest, HandlesFindWhatTheWholeTreeHolds)
{
    // Objects are made in document order and a path takes the first child
    // of each name: "A/B" from User is the first A's B, made after User, not
    // the second A's, made before the first A's is.
    Write("Prefabs/Twins.json", R"({"children": [
        {"name": "A", "children": [
            {"name": "User", "components": [{"type": "Sample", "marker": "A/B", "object": "A"}]},
            {"name": "B", "components": [{"type": "Marker", "tag": "first"}]}]},
        {"name": "A", "children": [{"name": "B", "components": [{"type": "Marker", "tag": "second"}]}]},
        {"name": "Late", "components": [{"type": "Sample", "marker": "A/B", "markers": ["Self", "A/B"]}]},
        {"name": "Self", "components": [{"type": "Sample", "marker": "Self"}, {"type": "Marker", "tag": "self"}]}
    ]})");
    GameObject* root = Resources::Load<GameObject>("Prefabs/Twins");
    ASSERT_NE(root, nullptr) << testing::PrintToString(Errors());
    // User's own handle was read when the first A had no B yet. Taking the first match at that
    // moment could have picked the wrong object or none.
    const Sample& user = *root->Find("A/User")->GetComponent<Sample>();
    EXPECT_EQ(user.marker->tag, "first");
    EXPECT_EQ(user.object.Get(), root->Child(0));
    const Sample& late = *root->Find("Late")->GetComponent<Sample>();
    EXPECT_EQ(late.marker->tag, "first");
    ASSERT_EQ(late.markers.size(), 2u);
    // "Self" comes after Late in the document, so this entry had to wait while "A/B" could already
    // be found; the list must still keep its order.
    EXPECT_EQ(late.markers[0]->tag, "self");
    EXPECT_EQ(late.markers[1]->tag, "first");
    // A handle to a component listed after its own.
    EXPECT_EQ(root->Find("Self")->GetComponent<Sample>()->marker->tag, "self");
}

TEST_F(TemplateTest, TemplatesMayReferToEachOther)
{
    // A and B hold handles to each other, which is allowed, unlike a template that includes
    // itself: a handle needs just the address of the other tree, not a copy of its contents.
    Write("Loop/A.json",
          R"({"components": [{"type": "Marker"}, {"type": "Sample", "object": {"template": "Loop/B"}}]})");
    Write("Loop/B.json", R"({"components": [{"type": "Marker"},
        {"type": "Sample", "object": {"template": "Loop/A"}, "marker": {"template": "Loop/A"}}]})");
    Write("Loop/C.json", R"({"components": [{"type": "Marker"}], "children": [{"template": "Loop/D"}]})");
    Write("Loop/D.json", R"({"components": [{"type": "Sample", "marker": {"template": "Loop/C"}}]})");
    // Loading A brings in B through the handle, so the next line finds B in the cache.
    GameObject* a = Resources::Load<GameObject>("Loop/A");
    GameObject* b = Resources::Load<GameObject>("Loop/B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetComponent<Sample>()->object.Get(), b);
    EXPECT_EQ(b->GetComponent<Sample>()->object.Get(), a);
    // B loaded while A was loading: its handle found A's root component.
    EXPECT_EQ(b->GetComponent<Sample>()->marker.Get(), a->GetComponent<Marker>());
    // C includes D, whose handle points back at C's root while C loads.
    GameObject* c = Resources::Load<GameObject>("Loop/C");
    ASSERT_NE(c, nullptr) << testing::PrintToString(Errors());
    EXPECT_EQ(c->Child(0)->GetComponent<Sample>()->marker.Get(), c->GetComponent<Marker>());
    // None of these circles may be logged as an error on the way.
    EXPECT_THAT(Errors(), testing::IsEmpty());
}

TEST_F(TemplateTest, NestedTemplateInstancesTakeOverridesAndExtraChildren)
{
    // Entries for a type that Button already has change that component, and a Marker, which
    // Button's root lacks, is added. "Ok/Extra" is a path from the dialog's root, as it is written
    // in the dialog's file, although the component belongs to the instance.
    Write("Prefabs/Dialog.json", R"({
        "children": [
            {"template": "Prefabs/Button", "name": "Ok", "active": false, "layer": 2,
             "components": [
                {"type": "Sample", "title": "Go", "object": "Ok/Extra"},
                {"type": "PanelTransform", "localPosition": [0, 9, 0]},
                {"type": "Marker", "tag": "added"}
             ],
             "children": [{"name": "Extra"}]},
            {"template": "Prefabs/Button"}
        ]
    })");
    GameObject* dialog = Resources::Load<GameObject>("Prefabs/Dialog");
    ASSERT_NE(dialog, nullptr) << testing::PrintToString(Errors());
    GameObject& ok = *dialog->Child(0);
    EXPECT_EQ(ok.Name(), "Ok");
    EXPECT_FALSE(ok.ActiveSelf());
    EXPECT_EQ(ok.Layer(), 2);
    const Sample& sample = *ok.GetComponent<Sample>();
    EXPECT_EQ(sample.title, "Go");  // overridden
    EXPECT_EQ(sample.count, 1);     // kept from the nested template
    EXPECT_EQ(sample.object.Get(), ok.Find("Extra"));
    // The nested template's own handle points into this copy, not into the template.
    EXPECT_EQ(sample.marker.Get(), ok.Find("Label")->GetComponent<Marker>());
    auto* transform = dynamic_cast<PanelTransform*>(&ok.GetTransform());
    ASSERT_NE(transform, nullptr);
    // The override gave a position alone, so the size from Button must survive.
    EXPECT_EQ(transform->sizeDelta, Vector2(100, 40));
    EXPECT_EQ(transform->LocalPosition(), Vector3(0, 9, 0));
    // Button's other Marker sits on its Label child, so just the added one is counted here.
    EXPECT_EQ(ok.GetComponents<Marker>().size(), 1u);
    EXPECT_EQ(ok.GetComponent<Marker>()->tag, "added");
    // Children from the nested template come first: Label at 0, then Extra at 1.
    ASSERT_EQ(ok.ChildCount(), 2u);
    EXPECT_EQ(ok.Child(1)->Name(), "Extra");
    // An instance without a name of its own keeps the one from the nested template.
    EXPECT_EQ(dialog->Child(1)->Name(), "Button");

    // A template may itself be a variant of another.
    Write("Prefabs/WideButton.json", R"({"template": "Prefabs/Button", "name": "Wide",
        "components": [{"type": "PanelTransform", "sizeDelta": [300, 40]}]})");
    // Here "template" stands at the top of the file, so the root itself is the instance. The
    // handle to Label must again lead into the new tree.
    GameObject* wide = Resources::Load<GameObject>("Prefabs/WideButton");
    ASSERT_NE(wide, nullptr) << testing::PrintToString(Errors());
    EXPECT_EQ(wide->Name(), "Wide");
    EXPECT_EQ(dynamic_cast<PanelTransform&>(wide->GetTransform()).sizeDelta, Vector2(300, 40));
    EXPECT_EQ(wide->GetComponent<Sample>()->marker.Get(), wide->Find("Label")->GetComponent<Marker>());

    // The cached template itself is untouched.
    GameObject* button = Resources::Load<GameObject>("Prefabs/Button");
    EXPECT_EQ(button->GetComponent<Sample>()->title, "OK");
    EXPECT_EQ(button->ChildCount(), 1u);
}

// A file, its contents and the messages that loading it must log, in that order.
struct BadTemplate {
    const char* file;
    const char* text;
    std::vector<std::string> errors;  // each after "<file label>: "
};

TEST_F(TemplateTest, BadTemplatesLoadAsNoneAndLogEachErrorWithItsPlace)
{
    // Places are written as paths through the document, with positions from zero:
    // "/children/0/components/2 (Sample)" is the third component of the first child. In
    // "Bad/FirstOfName.json" the second M has the Marker, but the first M is what the path means,
    // so it fails. In "Bad/Several.json" the message about "enabled" comes first although the key
    // is last in the text, because an entry's own keys are handled before its fields.
    const BadTemplate cases[] = {
        {"Bad/UnknownComponent.json",
         R"({"components": [{"type": "Sampel"}]})",
         {R"(/components/0: unknown component type "Sampel")"}},
        {"Bad/UnknownField.json",
         R"({"children": [{"components": [{"type": "Marker"}, {"type": "Waker"}, {"type": "Sample", "_foo": 1}]}]})",
         {R"(/children/0/components/2 (Sample): unknown field "_foo")"}},
        {"Bad/WrongType.json",
         R"({"components": [{"type": "Sample", "count": "three"}]})",
         {R"(/components/0 (Sample): field "count": expected integer, got string)"}},
        {"Bad/Dangling.json",
         R"({"components": [{"type": "Sample", "marker": "Content/Lsit"}], "children": [{"name": "Content"}]})",
         {R"(/components/0 (Sample): field "marker": no object at path "Content/Lsit")"}},
        {"Bad/Enum.json",
         R"({"components": [{"type": "Sample", "mood": "Happy"}]})",
         {R"(/components/0 (Sample): field "mood": unknown Mood "Happy" (expected one of Calm, Busy, Angry))"}},
        {"Bad/MissingNested.json",
         R"({"children": [{"name": "A"}, {"template": "Prefabs/Nope"}]})",
         {R"(/children/1: template "Prefabs/Nope" not found)"}},
        {"Bad/MissingHandleTemplate.json",
         R"({"components": [{"type": "Sample", "object": {"template": "Nope"}}]})",
         {R"(/components/0 (Sample): field "object": template "Nope" not found)"}},
        {"Bad/Escape.json",
         R"({"children": [{"template": "../Outside"}]})",
         {R"(/children/0: invalid resource path "../Outside": ".." is not allowed)"}},
        {"Bad/Absolute.json",
         R"({"children": [{"template": "/etc/hosts"}]})",
         {R"(/children/0: invalid resource path "/etc/hosts": absolute paths are not allowed)"}},
        {"Bad/Backslash.json",
         R"({"children": [{"template": "Prefabs\\Button"}]})",
         {R"(/children/0: invalid resource path "Prefabs\Button": backslashes are not allowed (use "/"))"}},
        {"Bad/Loop.json",
         R"({"children": [{"template": "Bad/Loop"}]})",
         {R"(/children/0: template "Bad/Loop" includes itself)"}},
        {"Bad/EnumNumber.json",
         R"({"children": [{"components": [{"type": "Sample", "mood": 99}]}]})",
         {R"(/children/0/components/0 (Sample): field "mood": 99 is not a Mood (expected one of Calm, Busy, Angry))"}},
        {"Bad/FloatRange.json",
         R"({"components": [{"type": "Sample", "speed": 1e39}]})",
         {R"(/components/0 (Sample): field "speed": 1e+39 is out of range for a float)"}},
        {"Bad/UnknownKey.json", R"({"chidren": []})", {R"(/: unknown key "chidren")"}},
        {"Bad/KeyType.json",
         R"({"children": [{"active": "yes"}]})",
         {R"(/children/0: key "active": expected boolean, got string)"}},
        {"Bad/NoType.json",
         R"({"components": [{"count": 1}]})",
         {R"(/components/0: a component needs a "type" string)"}},
        {"Bad/ChildNotObject.json",
         R"({"components": [{"type": "PanelTransform"}, {"type": "Sample"}], "children": [3]})",
         {R"(/children/0: expected an object, got number)"}},
        {"Bad/FirstOfName.json",
         R"({"children": [{"name": "M"}, {"name": "M", "components": [{"type": "Marker"}]},
                          {"components": [{"type": "Sample", "marker": "M"}]}]})",
         {R"(/children/2/components/0 (Sample): field "marker": object "M" has no Marker)"}},
        // The structure's errors first, then each entry's in document order,
        // also when an entry's handle had to wait for a later object.
        {"Bad/Order.json",
         R"({"components": [{"type": "Sample", "marker": "Later", "count": "x"}],
             "children": [{"name": "Later", "components": [{"type": "Marker"}, {"type": "Sample", "count": "y"}]},
                          {"template": "Prefabs/Nope"}]})",
         {R"(/children/1: template "Prefabs/Nope" not found)",
          R"(/components/0 (Sample): field "count": expected integer, got string)",
          R"(/children/0/components/1 (Sample): field "count": expected integer, got string)"}},
        {"Bad/Several.json",
         R"({"components": [{"type": "Sample", "count": "x", "_bar": 2, "enabled": 1}]})",
         {R"(/components/0 (Sample): key "enabled": expected boolean, got number)",
          R"(/components/0 (Sample): field "count": expected integer, got string)",
          R"(/components/0 (Sample): unknown field "_bar")"}},
    };
    for (const BadTemplate& bad : cases) {
        SCOPED_TRACE(bad.file);
        // Without this, lines from the previous case would be counted in the comparison below.
        log->Clear();
        Write(bad.file, bad.text);
        std::string path(bad.file);
        path.resize(path.size() - 5);  // without ".json"
        // One error anywhere refuses the whole template, even where the rest of it is sound.
        EXPECT_EQ(Resources::Load<GameObject>(path), nullptr);
        std::vector<std::string> expected;
        for (const std::string& error : bad.errors) {
            expected.push_back(Label(bad.file) + ": " + error);
        }
        // Compares the whole list, so a missing, extra or misplaced message fails.
        EXPECT_EQ(Errors(), expected);
    }
}

TEST_F(TemplateTest, InvalidJsonNamesTheLineAndColumn)
{
    // The third line is two spaces, "children" in quotes (10 characters), a colon, a space, "[" at
    // column 15 and the stray "}" at 16. Lines and columns therefore both count from one.
    Write("Bad/Syntax.json", "{\n  \"name\": \"A\",\n  \"children\": [}\n");
    EXPECT_EQ(Resources::Load<GameObject>("Bad/Syntax"), nullptr);
    // Stops here if nothing was logged, as the next line reads the first entry.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], testing::StartsWith(Label("Bad/Syntax.json") + ": invalid JSON at line 3, column 16: "));
}

TEST_F(TemplateTest, NumbersBeyondDoubleRangeAreJsonErrorsWithTheirPlace)
{
    struct Case {
        const char* text;
        const char* place;
    };
    // The column is that of the number's last character. In the second case "-1e400" starts at
    // column 12 and is 6 long, so it ends at 17.
    const Case cases[] = {
        {R"({"components": [{"type": "Sample", "precise": 1e400}]})", "line 1, column 51: "},
        {"{\n  \"layer\": -1e400\n}", "line 2, column 17: "},
        {"[\n\n 1, 2, 123456789e999]", "line 3, column 20: "},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.text);
        log->Clear();
        // The cases share one file name, so without a new cache the outcome of the first could be
        // returned for the rest. The new cache is built before the old one is destroyed.
        resources = std::make_unique<engine::ResourceCache>(folder);  // nothing cached
        Write("Bad/Huge.json", bad.text);
        EXPECT_EQ(Resources::Load<GameObject>("Bad/Huge"), nullptr);
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_THAT(Errors()[0], testing::StartsWith(Label("Bad/Huge.json") + ": invalid JSON at " + bad.place));
        EXPECT_THAT(Errors()[0], testing::HasSubstr("number overflow"));
    }
}

// `depth` objects, each the only child of the one before.
std::string NestedChildren(int depth)
{
    // The innermost "{}" adds one more, so the text holds depth + 1 objects. For depth 1 it is
    // {"children": [{}]}. Loops instead of recursion keep this helper itself free of any limit on
    // depth.
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += R"({"children": [)";
    }
    text += "{}";
    for (int i = 0; i < depth; ++i) {
        text += "]}";
    }
    return text;
}

TEST_F(TemplateTest, NestingIsBoundedWithAnErrorNamingThePlace)
{
    constexpr int kMax = engine::TemplateLoader::kMaxDepth;
    // kMax levels of objects: the root and kMax - 1 generations below it.
    Write("Deep/Allowed.json", NestedChildren(kMax - 1));
    const GameObject* allowed = Resources::Load<GameObject>("Deep/Allowed");
    ASSERT_NE(allowed, nullptr) << testing::PrintToString(Errors());
    // Starts at 1 for the root and walks down the single children, so the result can be compared
    // with the bound directly.
    int levels = 1;
    for (const GameObject* at = allowed; at->ChildCount() > 0; at = at->Child(0)) {
        ++levels;
    }
    EXPECT_EQ(levels, kMax);

    // One more, and a scene's worth more (20,000 overflowed the stack), fail
    // with one line each: the template's bound, and for the far deeper one
    // already the bound of the JSON reader, before anything is built.
    for (const int depth : {kMax, 20000}) {
        // For depth kMax the file holds kMax + 1 objects, one too many. Each generation adds an
        // object and an array to the JSON, so raising kMaxDepth far enough would let the JSON
        // reader's 512 levels answer first in this case too.
        SCOPED_TRACE(depth);
        log->Clear();
        const std::string file = "Deep/Nested" + std::to_string(depth) + ".json";
        Write(file, NestedChildren(depth));
        EXPECT_EQ(Resources::Load<GameObject>(file.substr(0, file.size() - 5)), nullptr);
        // The first object past the bound lies kMax steps below the root, hence that many
        // "/children/0" segments.
        std::string place;
        for (int i = 0; i < kMax; ++i) {
            place += "/children/0";
        }
        if (depth == kMax) {
            EXPECT_THAT(Errors(), testing::ElementsAre(Label(file) + ": " + place + ": objects nest more than " +
                                                       std::to_string(kMax) + " levels deep"));
        } else {
            // Just the start and end are matched, leaving the exact column open.
            EXPECT_THAT(Errors(), testing::ElementsAre(testing::AllOf(
                                      testing::StartsWith(Label(file) + ": invalid JSON at line 1, column "),
                                      testing::EndsWith(": nested deeper than 512 levels"))));
        }
    }
}

TEST_F(TemplateTest, ABrokenNestedTemplateFailsItsUserToo)
{
    // The mistake is in Inner alone; Outer is well formed and fails because of what it includes.
    Write("Bad/Inner.json", R"({"components": [{"type": "Nope"}]})");
    Write("Bad/Outer.json", R"({"children": [{"template": "Bad/Inner"}]})");
    EXPECT_EQ(Resources::Load<GameObject>("Bad/Outer"), nullptr);
    // Inner is loaded in the middle of loading Outer, so its own report comes first. Outer then
    // adds one line at the place of the reference and does not repeat the details.
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            Label("Bad/Inner.json") + R"(: /components/0: unknown component type "Nope")",
                            Label("Bad/Outer.json") + R"(: /children/0: template "Bad/Inner" has errors)"}));
    // Asked again, the broken template costs one line, not its whole report.
    log->Clear();
    // The failure is remembered like a success would be: the file is not reported on again, and
    // the short line comes from the lookup.
    EXPECT_EQ(Resources::Load<GameObject>("Bad/Inner"), nullptr);
    EXPECT_EQ(Errors(), (std::vector<std::string>{R"(Resources: template "Bad/Inner" has errors)"}));
}

}  // namespace
