/*
 * Checks a reader that fills a component's fields from a JSON object and a writer that turns those
 * fields back into JSON. A test typically feeds a small document into a Sample, then compares both
 * the collected messages and the values left in the fields. Handle paths such as "Child" resolve
 * against a little detached tree that the fixture builds before the test body runs. Later tests
 * change the reader's options instead: a tree still under construction, no root to resolve from,
 * or keys to skip.
 */
#include "engine/data/JsonFieldReader.h"
#include "engine/data/JsonFieldWriter.h"

#include "DataFixture.h"

#include <gmock/gmock.h>

#include <limits>

namespace {

using datatest::Marker;
using datatest::Mood;
using datatest::Sample;
using engine::Color;
using engine::GameObject;
using engine::JsonFieldReader;
using engine::JsonFieldWriter;
using engine::JsonReadOptions;
using engine::JsonWriteOptions;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using nlohmann::json;

// GoogleTest makes a new instance for each test, so a test may change the tree or the sample
// freely without the next one seeing it.
class JsonFieldsTest : public datatest::DataFixture {
protected:
    JsonFieldsTest()
    {
        // The in-class initialisers have already run when this body starts, so root exists and can
        // take the child. The child carries a Marker and the root a Sample, which lets the path
        // "Child" stand for either an object or a component, depending on the handle's type.
        auto& child = GameObject::Adopt(GameObject::CreateDetached("Child"), root.get());
        childMarker = &child.AddComponent<Marker>();
        childMarker->tag = "child";
        sample = &root->AddComponent<Sample>();
        // Documents name this asset as "Palettes/Warm", without the extension. Its colour has 0x80
        // = 128 in the green pair, so main is expected to read as 128/255 there.
        Write("Palettes/Warm.json", R"({"type": "Palette", "main": "#ff8000", "label": "warm"})");
    }

    // Runs one reader over the source and returns its messages by value, because the reader ends
    // with this call. An empty list means that the document was accepted. The last option, the
    // list of keys to ignore, is empty here, so an unexpected key is an error.
    std::vector<std::string> Read(const json& source, Sample& target)
    {
        JsonFieldReader reader(source, JsonReadOptions{root.get(), nullptr, nullptr, {}});
        reader.Read(target);
        return reader.Errors();
    }
    // The same root is given to the writer as to the reader in Read, so paths written here resolve
    // again when read back.
    json WriteFields(Sample& source) { return JsonFieldWriter(JsonWriteOptions{root.get()}).Write(source); }

    // Owns the tree; childMarker and sample point into it without owning anything and must not be
    // used once it is gone.
    std::unique_ptr<GameObject> root = GameObject::CreateDetached("Root");
    Marker* childMarker = nullptr;
    Sample* sample = nullptr;
};

TEST_F(JsonFieldsTest, ReaderFillsFieldsOfEveryKind)
{
    // One document sets every kind of field at once. "." names the root itself, and a null inside
    // "markers" is an entry of its own, so the list must come out with two elements, the second
    // one empty.
    const json source = json::parse(R"({
        "flag": true, "count": -3, "big": 9000000000, "speed": 0.5, "precise": 0.25, "title": "Mods",
        "size": [1, 2], "offset": [1, 2, 3], "margins": [1, 2, 3, 4], "tint": "#ff000080", "mood": "Busy",
        "limit": 12, "tags": ["a", "b"],
        "slot": {"label": "one", "target": "Child", "marker": "Child", "counts": [1, 2]},
        "slots": [{"label": "x"}, {"label": "y", "counts": [5]}],
        "object": ".", "marker": "Child", "markers": ["Child", null], "palette": "Palettes/Warm"
    })");
    EXPECT_THAT(Read(source, *sample), testing::IsEmpty());

    EXPECT_TRUE(sample->flag);
    EXPECT_EQ(sample->count, -3);
    // 9000000000 is above 2147483647, the largest 32-bit integer, so this fails if the value is
    // narrowed on the way. The fractions 0.5 and 0.25 below are exact in binary, which makes plain
    // equality right for them.
    EXPECT_EQ(sample->big, 9000000000LL);
    EXPECT_EQ(sample->speed, 0.5f);
    EXPECT_EQ(sample->precise, 0.25);
    EXPECT_EQ(sample->title, "Mods");
    EXPECT_EQ(sample->size, Vector2(1, 2));
    EXPECT_EQ(sample->offset, Vector3(1, 2, 3));
    EXPECT_EQ(sample->margins, Vector4(1, 2, 3, 4));
    // "#ff000080" splits into ff, 00, 00 and 80: red is 255/255 = 1 and the last pair, 128/255, is
    // alpha.
    EXPECT_EQ(sample->tint, Color(1, 0, 0, 128.0f / 255.0f));
    EXPECT_EQ(sample->mood, Mood::Busy);
    EXPECT_EQ(sample->limit, 12);
    EXPECT_EQ(sample->tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(sample->slot.label, "one");
    // "Child" gives the object to an object handle and that object's Marker to a Marker handle, as
    // the next line shows.
    EXPECT_EQ(sample->slot.target.Get(), root->Child(0));
    EXPECT_EQ(sample->slot.marker.Get(), childMarker);
    EXPECT_EQ(sample->slot.counts, (std::vector<std::int32_t>{1, 2}));
    // An assertion rather than an expectation: the lines below index the vector and must not run
    // if it is shorter.
    ASSERT_EQ(sample->slots.size(), 2u);
    EXPECT_EQ(sample->slots[1].label, "y");
    EXPECT_EQ(sample->slots[1].counts, (std::vector<std::int32_t>{5}));
    EXPECT_EQ(sample->object.Get(), root.get());
    EXPECT_EQ(sample->marker.Get(), childMarker);
    ASSERT_EQ(sample->markers.size(), 2u);
    EXPECT_EQ(sample->markers[0].Get(), childMarker);
    EXPECT_EQ(sample->markers[1].Get(), nullptr);
    ASSERT_NE(sample->palette, nullptr);
    EXPECT_EQ(sample->palette->label, "warm");
    // "#ff8000" has no fourth pair, and alpha is then 1.
    EXPECT_EQ(sample->palette->main, Color(1, 128.0f / 255.0f, 0, 1));
}

TEST_F(JsonFieldsTest, AbsentKeysKeepValuesAndNullEmptiesOptionalsHandlesAndAssets)
{
    // Set by hand first, so that the absent "count" and "title" can be seen to survive, while
    // "limit" and "marker" hold something for null to clear.
    sample->count = 4;
    sample->title = "kept";
    sample->limit = 3;
    sample->marker = childMarker;
    EXPECT_THAT(Read(json::parse(R"({"limit": null, "marker": null, "palette": null})"), *sample), testing::IsEmpty());
    EXPECT_EQ(sample->count, 4);
    EXPECT_EQ(sample->title, "kept");
    EXPECT_EQ(sample->limit, std::nullopt);
    EXPECT_EQ(sample->marker.Get(), nullptr);
}

TEST_F(JsonFieldsTest, EnumsReadByNumberAndWriteByNameWhenTheyHaveOne)
{
    // A number is accepted if it belongs to an enumerator: 7 is Angry. Writing then prefers the
    // name, so the document does not come back letter for letter.
    EXPECT_THAT(Read(json{{"mood", 7}}, *sample), testing::IsEmpty());
    EXPECT_EQ(sample->mood, Mood::Angry);
    EXPECT_EQ(WriteFields(*sample)["mood"], "Angry");
    // The cast makes a Mood without a name. The writer falls back to the bare number instead of
    // dropping the value.
    sample->mood = static_cast<Mood>(5);
    EXPECT_EQ(WriteFields(*sample)["mood"], 5);
}

TEST_F(JsonFieldsTest, WriterOutputReadsBackIntoTheSameValues)
{
    // 0.1 and 0.3 have no exact binary form, so they show whether rounding survives the trip.
    ASSERT_THAT(Read(json::parse(R"({
        "flag": true, "count": 7, "big": -5, "speed": 0.1, "precise": 0.3, "title": "t", "size": [3, 4],
        "offset": [5, 6, 7], "margins": [1, 0, 1, 0], "tint": [0.5, 0.25, 1, 1], "mood": "Angry", "limit": 0,
        "tags": ["z"], "slot": {"label": "s", "target": "Child", "counts": [9]}, "slots": [{"marker": "Child"}],
        "object": "Child", "marker": "Child", "markers": ["Child"], "palette": "Palettes/Warm"})"),
                     *sample),
                testing::IsEmpty());
    // As a float, 0.1 widened to double is about 0.100000001490116. The text "0.1" expected below
    // therefore needs the writer to pick the shortest decimal that still reads back as the same
    // float.
    const json written = WriteFields(*sample);
    // Short decimals, enum names and paths from the root, as a person would write them.
    EXPECT_EQ(written["speed"].dump(), "0.1");
    EXPECT_EQ(written["mood"], "Angry");
    EXPECT_EQ(written["object"], "Child");
    EXPECT_EQ(written["slot"]["target"], "Child");
    EXPECT_EQ(written["palette"], "Palettes/Warm");

    // A second, untouched Sample on the same root: paths mean the same thing there, and nothing
    // left over from the first can hide a field that was not read.
    Sample& other = root->AddComponent<Sample>();
    EXPECT_THAT(Read(written, other), testing::IsEmpty());
    // Comparing the two written documents covers all fields that the writer emits, without a list
    // to keep up to date here.
    EXPECT_EQ(WriteFields(other), written);
    // Pointer equality: both samples share one loaded asset, not two equal copies.
    EXPECT_EQ(other.palette, sample->palette);
    EXPECT_EQ(other.slots[0].marker.Get(), childMarker);
}

// One document and the exact text of the single message it must cause.
struct BadValue {
    const char* source;
    const char* error;
    // Inside arrays and records each element is a field of its own: the
    // good ones are read. Elsewhere the sample must keep all its defaults.
    bool isPartlyRead = false;
};

TEST_F(JsonFieldsTest, WrongValuesAreReportedAndLeaveTheFieldAsItWas)
{
    // The numbers sit past the limits of their types: 3000000000 is over 2147483647, 3.5e38 is
    // over the largest float (about 3.4e38), and 1e19 is over the largest 64-bit integer (about
    // 9.2e18). Nested places are written with slashes, so "slots/0/counts/1" is the second count
    // of the first slot.
    const BadValue cases[] = {
        {R"({"flag": 1})", R"(field "flag": expected boolean, got number)"},
        {R"({"count": "3"})", R"(field "count": expected integer, got string)"},
        {R"({"count": 2.5})", R"(field "count": expected integer, got number)"},
        {R"({"count": 3000000000})", R"(field "count": 3000000000 is out of range for a 32-bit integer)"},
        {R"({"speed": true})", R"(field "speed": expected number, got boolean)"},
        {R"({"title": 5})", R"(field "title": expected string, got number)"},
        {R"({"size": [1]})", R"(field "size": expected array of 2 numbers, got array)"},
        {R"({"offset": [1, "a", 3]})", R"(field "offset": expected array of 3 numbers, got array)"},
        {R"({"margins": {"x": 1}})", R"(field "margins": expected array of 4 numbers, got object)"},
        {R"({"tint": "#12345"})", R"(field "tint": expected [r, g, b, a] or "#rrggbb" / "#rrggbbaa", got "#12345")"},
        {R"({"tint": [1, 1, 1]})", R"(field "tint": expected [r, g, b, a] or "#rrggbb" / "#rrggbbaa", got array)"},
        {R"({"mood": "Sleepy"})", R"(field "mood": unknown Mood "Sleepy" (expected one of Calm, Busy, Angry))"},
        {R"({"mood": true})", R"(field "mood": expected Mood name or number, got boolean)"},
        {R"({"mood": 99})", R"(field "mood": 99 is not a Mood (expected one of Calm, Busy, Angry))"},
        {R"({"mood": 2})", R"(field "mood": 2 is not a Mood (expected one of Calm, Busy, Angry))"},
        {R"({"speed": 1e39})", R"(field "speed": 1e+39 is out of range for a float)"},
        {R"({"speed": -3.5e38})", R"(field "speed": -3.5e+38 is out of range for a float)"},
        {R"({"size": [1, 1e39]})", R"(field "size/1": 1e+39 is out of range for a float)"},
        {R"({"tint": [0, 0, -1e300, 1]})", R"(field "tint/2": -1e+300 is out of range for a float)"},
        {R"({"big": 1e19})", R"(field "big": expected integer, got number)"},
        {R"({"limit": "x"})", R"(field "limit": expected integer, got string)", true},
        {R"({"tags": "a"})", R"(field "tags": expected array, got string)"},
        {R"({"tags": ["a", 1]})", R"(field "tags/1": expected string, got number)", true},
        {R"({"slot": 3})", R"(field "slot": expected object, got number)"},
        {R"({"slot": {"extra": 1}})", R"(unknown field "slot/extra")"},
        {R"({"slots": [{"counts": [1, "2"]}]})", R"(field "slots/0/counts/1": expected integer, got string)", true},
        {R"({"_foo": 1})", R"(unknown field "_foo")"},
        {R"({"object": 3})", R"(field "object": expected a path string, {"template": ...} or null, got number)"},
        {R"({"marker": "Nope"})", R"(field "marker": no object at path "Nope")"},
        {R"({"marker": "."})", R"(field "marker": object "." has no Marker)"},
        {R"({"markers": ["Child", "Child/Deeper"]})", R"(field "markers/1": no object at path "Child/Deeper")", true},
        {R"({"palette": 4})", R"(field "palette": expected a resource path string or null, got number)"},
        {R"({"palette": "Palettes/Cold"})", R"(field "palette": resource "Palettes/Cold" not found)"},
        {R"({"palette": "../Palettes/Warm"})",
         R"(field "palette": invalid resource path "../Palettes/Warm": ".." is not allowed)"},
    };
    // Taken from the fixture's sample, which this test never fills, as the picture of an untouched
    // component.
    const json defaults = WriteFields(*sample);
    for (const BadValue& bad : cases) {
        SCOPED_TRACE(bad.source);
        // A new target for each case, since a partly read one would spoil the comparison with the
        // defaults in the next round.
        auto holder = GameObject::CreateDetached("Holder");
        Sample& target = holder->AddComponent<Sample>();
        // ElementsAre with one entry also demands that there is no second message for the same
        // mistake.
        EXPECT_THAT(Read(json::parse(bad.source), target), testing::ElementsAre(bad.error));
        if (!bad.isPartlyRead) {
            EXPECT_EQ(WriteFields(target), defaults);
        }
    }
}

TEST_F(JsonFieldsTest, InATreeStillBeingBuiltHandlesThatDoNotResolveYetWait)
{
    // Expected outcome with a partial tree: whether some handle still waits, and which messages
    // come out regardless. The two are independent, as the last case has both.
    struct Case {
        const char* source;
        bool isUnresolved;
        std::vector<std::string> errors;
    };
    // "Nope" and "." are errors for "marker" when the tree is complete, as in the test above. Here
    // they merely raise the unresolved flag, because the object or its Marker may still be added.
    // One waiting entry in "markers" is enough to raise it for the document.
    const Case cases[] = {
        {R"({"marker": "Nope"})", true, {}},
        {R"({"marker": "."})", true, {}},
        {R"({"markers": ["Child", "Child/Deeper"]})", true, {}},
        // Not even looked up: the template may be the one loading now.
        {R"({"object": {"template": "Prefabs/Anything"}})", true, {}},
        {R"({"marker": "Child", "object": "."})", false, {}},
        // The other fields are read as ever.
        {R"({"marker": "Nope", "count": "x"})", true, {R"(field "count": expected integer, got string)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        auto holder = GameObject::CreateDetached("Holder");
        Sample& target = holder->AddComponent<Sample>();
        JsonReadOptions options{root.get(), nullptr, nullptr, {}};
        options.isTreePartial = true;
        const json source = json::parse(c.source);
        JsonFieldReader reader(source, options);
        reader.Read(target);
        EXPECT_EQ(reader.HasUnresolved(), c.isUnresolved);
        EXPECT_EQ(reader.Errors(), c.errors);
        // The one case that resolves sets both "marker" and "object", so a single flag decides
        // what both handles must hold. In the others neither handle may be filled.
        EXPECT_EQ(target.marker.Get(), c.isUnresolved ? nullptr : childMarker);
        EXPECT_EQ(target.object.Get(), c.isUnresolved ? nullptr : root.get());
    }
}

// Fields with the ranges their users accept.
class Bounded : public engine::Component {
public:
    // The starting values lie inside their ranges and differ from the refused inputs, so a value
    // that slipped through would show.
    std::int32_t percent = 50;
    float seconds = 1.0f;
    double scale = 1.0;

    // The last two arguments are the lowest and highest accepted value, both included: the test
    // below reads 100, 0 and 0.5 without an error.
    void Fields(engine::FieldVisitor& v) override
    {
        v.Field("percent", percent, 0, 100);
        v.Field("seconds", seconds, 0.0f, 3600.0f);
        v.Field("scale", scale, 0.5, 2.0);
    }
};

TEST_F(JsonFieldsTest, ValuesOutsideAFieldsRangeAreRefusedWithTheRange)
{
    struct Case {
        const char* source;
        const char* error;
    };
    // The message prints the parsed number, not the source text: 3e6 comes out as 3000000. The
    // type's own limits are tested first, so 1e10 fails as a 32-bit integer and never reaches the
    // check against 0 to 100.
    const Case cases[] = {
        {R"({"percent": 101})", R"(field "percent": 101 is out of range (0 to 100))"},
        {R"({"percent": -1})", R"(field "percent": -1 is out of range (0 to 100))"},
        {R"({"seconds": 3e6})", R"(field "seconds": 3000000 is out of range (0 to 3600))"},
        {R"({"seconds": -0.5})", R"(field "seconds": -0.5 is out of range (0 to 3600))"},
        {R"({"scale": 1e300})", R"(field "scale": 1e+300 is out of range (0.5 to 2))"},
        // Wrong kinds keep their own message, not a second one for the range.
        {R"({"percent": 1e10})", R"(field "percent": 10000000000 is out of range for a 32-bit integer)"},
        {R"({"seconds": 1e39})", R"(field "seconds": 1e+39 is out of range for a float)"},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.source);
        Bounded target;
        const json source = json::parse(bad.source);
        // The fixture's Read takes a Sample, so the reader is made by hand for this class.
        JsonFieldReader reader(source, JsonReadOptions{root.get(), nullptr, nullptr, {}});
        reader.Read(target);
        EXPECT_THAT(reader.Errors(), testing::ElementsAre(bad.error));
        EXPECT_EQ(target.percent, 50);
        EXPECT_EQ(target.seconds, 1.0f);
        EXPECT_EQ(target.scale, 1.0);
    }
    // Values exactly on a bound must pass. The 0 for "seconds" is also an integer in JSON, which a
    // float field accepts.
    Bounded edges;
    const json source = json::parse(R"({"percent": 100, "seconds": 0, "scale": 0.5})");
    JsonFieldReader reader(source, JsonReadOptions{root.get(), nullptr, nullptr, {}});
    reader.Read(edges);
    EXPECT_THAT(reader.Errors(), testing::IsEmpty());
    EXPECT_EQ(edges.percent, 100);
    EXPECT_EQ(edges.seconds, 0.0f);
    EXPECT_EQ(edges.scale, 0.5);
}

TEST_F(JsonFieldsTest, NonFiniteNumbersMadeInCodeAreRefused)
{
    // The parser never makes them, but documents built in code can.
    for (const double bad : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        auto holder = GameObject::CreateDetached("Holder");
        Sample& target = holder->AddComponent<Sample>();
        // Just the number of messages is checked, not their wording. Each call makes its own
        // reader, so the count does not add up over the two calls, and the fields must keep their
        // zero defaults.
        EXPECT_EQ(Read(json{{"precise", bad}}, target).size(), 1u);
        EXPECT_EQ(Read(json{{"speed", bad}}, target).size(), 1u);
        EXPECT_EQ(target.precise, 0.0);
        EXPECT_EQ(target.speed, 0.0f);
    }
}

TEST_F(JsonFieldsTest, ReaderNeedsAnObjectAndSkipsIgnoredKeys)
{
    // Without an object there is no field to name, so the message stands alone and nothing is
    // read.
    const json array = json::array();
    JsonFieldReader notObject(array, {});
    notObject.Read(*sample);
    EXPECT_THAT(notObject.Errors(), testing::ElementsAre("expected an object of fields, got array"));

    // "type" is no field of Sample and would be reported as unknown if it were not in the list of
    // ignored keys. The null root does no harm here, as the document holds no handle.
    const json typed = {{"type", "Sample"}, {"count", 2}};
    JsonFieldReader withType(typed, JsonReadOptions{nullptr, nullptr, nullptr, {"type"}});
    withType.Read(*sample);
    EXPECT_THAT(withType.Errors(), testing::IsEmpty());
    EXPECT_EQ(sample->count, 2);
}

TEST_F(JsonFieldsTest, PathHandlesNeedARoot)
{
    // With default options there is no root, so even a path that exists in the fixture's tree is
    // refused, with the forms that would still work named in the message.
    const json source = {{"marker", "Child"}};
    JsonFieldReader reader(source, {});
    reader.Read(*sample);
    EXPECT_THAT(reader.Errors(),
                testing::ElementsAre(
                    R"(field "marker": a handle path needs a template to resolve in; use {"template": ...} or null)"));
}

TEST_F(JsonFieldsTest, HandlesOutsideTheRootAreWrittenAsScenePaths)
{
    // This object is created apart from the fixture's root, so no path from that root can reach
    // it.
    GameObject& live = GameObject::Create("Live");
    GameObject::Create("Inner", &live);
    sample->object = live.Find("Inner");
    sample->marker = childMarker;
    const json written = WriteFields(*sample);
    // The wrapping object keeps the two kinds of path apart: a plain string is read from the root,
    // "scenePath" from the scene. A handle that was never set is written as null.
    EXPECT_EQ(written["object"], (json{{"scenePath", "Live/Inner"}}));
    EXPECT_EQ(written["marker"], "Child");
    EXPECT_EQ(written["slot"]["target"], nullptr);
}

}  // namespace
