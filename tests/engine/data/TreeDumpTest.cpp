/*
 * Checks both directions between live objects and JSON: trees built in code are dumped and read
 * back key by key, and scene files written through the fixture are loaded into the running scene.
 * Loading tests name a resource without its extension, then look at the returned roots, the
 * scene's root count and the collected errors. Lifecycle calls are seen through a journal that
 * every Waker shares by a static pointer, which the fixture sets and clears around each test.
 */
#include "engine/data/TreeDump.h"

#include "engine/data/SceneFile.h"

#include "DataFixture.h"

#include <gmock/gmock.h>

namespace {

using datatest::Marker;
using datatest::Sample;
using datatest::Waker;
using engine::GameObject;
using nlohmann::json;

class TreeDumpTest : public datatest::DataFixture {
protected:
    TreeDumpTest() { Waker::journal = &journal; }
    // This body runs before the members and the base class are destroyed, so whatever they tear
    // down finds a null pointer and not a dead vector.
    ~TreeDumpTest() override { Waker::journal = nullptr; }
    std::vector<std::string> journal;
};

TEST_F(TreeDumpTest, DumpShowsObjectsComponentsFieldsAndChildren)
{
    GameObject& root = GameObject::Create("Root");
    root.SetLayer(4);
    GameObject& hidden = GameObject::Create("Hidden", &root);
    hidden.SetActive(false);
    GameObject& inner = GameObject::Create("Inner", &hidden);
    Marker& marker = inner.AddComponent<Marker>();
    marker.tag = "deep";
    marker.SetEnabled(false);
    Sample& sample = root.AddComponent<Sample>();
    sample.title = "dumped";
    // The reference points two levels down the tree, so the dump has to turn it into a path. The
    // expected "Hidden/Inner" starts below the component's own object, leaving "Root" out.
    sample.marker = &marker;

    const json dump = engine::DumpTree(root);
    EXPECT_EQ(dump["name"], "Root");
    EXPECT_EQ(dump["layer"], 4);
    EXPECT_EQ(dump["activeSelf"], true);
    ASSERT_EQ(dump["components"].size(), 2u);
    EXPECT_EQ(dump["components"][0]["type"], "Transform");
    EXPECT_EQ(dump["components"][0]["fields"]["localScale"], json::array({1.0, 1.0, 1.0}));
    EXPECT_EQ(dump["components"][1]["type"], "Sample");
    EXPECT_EQ(dump["components"][1]["fields"]["title"], "dumped");
    EXPECT_EQ(dump["components"][1]["fields"]["marker"], "Hidden/Inner");
    const json& dumpedInner = dump["children"][0]["children"][0];
    EXPECT_EQ(dumpedInner["name"], "Inner");
    // Inner's own flag is untouched; only its parent was switched off, so the two flags must
    // differ here.
    EXPECT_EQ(dumpedInner["activeSelf"], true);
    EXPECT_EQ(dumpedInner["activeInHierarchy"], false);
    // Comparing the whole object also fails on an unexpected extra key, which single lookups would
    // not notice.
    EXPECT_EQ(dumpedInner["components"][1],
              (json{{"type", "Marker"}, {"enabled", false}, {"fields", {{"tag", "deep"}}}}));
    EXPECT_EQ(dumpedInner["children"], json::array());
}

TEST_F(TreeDumpTest, TheExtraHookAddsKeysToEachObject)
{
    GameObject& root = GameObject::Create("Root");
    GameObject::Create("Child", &root);
    engine::DumpOptions options;
    options.extra = [](const GameObject& object, json& entry) { entry["path"] = object.Path(); };
    const json dump = engine::DumpTree(root, options);
    EXPECT_EQ(dump["path"], "Root");
    EXPECT_EQ(dump["children"][0]["path"], "Root/Child");

    const json scene = engine::DumpScene(Rt().GetScene(), options);
    ASSERT_EQ(scene["roots"].size(), 1u);
    // The tree is the scene's only root, so both dumps must agree completely, including the keys
    // the hook added.
    EXPECT_EQ(scene["roots"][0], dump);
}

TEST_F(TreeDumpTest, SceneFilesPutTheirRootsIntoTheLiveScene)
{
    // Canvas refers to Camera, which stands later in the file, so references can be resolved only
    // once all roots exist, yet before Awake: the journal entry "canvas.Awake:camera" already has
    // the tag.
    Write("Scenes/Main.json", R"({"roots": [
        {"name": "Canvas", "components": [{"type": "Waker", "tag": "canvas", "marker": "Camera"}]},
        {"name": "Camera", "components": [{"type": "Marker", "tag": "camera"}]}
    ]})");
    std::vector<GameObject*> roots = engine::LoadSceneFile("Scenes/Main");
    ASSERT_EQ(roots.size(), 2u) << testing::PrintToString(Errors());
    EXPECT_EQ(Rt().GetScene().RootCount(), 2u);
    EXPECT_EQ(Rt().GetScene().Root(0), roots[0]);
    EXPECT_EQ(roots[0]->GetComponent<Waker>()->marker.Get(), roots[1]->GetComponent<Marker>());
    EXPECT_EQ(journal, (std::vector<std::string>{"canvas.Awake:camera", "canvas.OnEnable"}));

    // Without a "roots" list the file itself describes one object. It has no name either, so it
    // takes the file's, and "." refers to the object itself.
    Write("Scenes/Single.json",
          R"({"components": [{"type": "Marker", "tag": "self"}, {"type": "Waker", "tag": "single", "marker": "."}]})");
    roots = engine::LoadSceneFile("Scenes/Single");
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->Name(), "Single");
    EXPECT_EQ(journal.at(2), "single.Awake:self");
    // Loading adds to the scene and replaces nothing: two roots from the first file plus one.
    EXPECT_EQ(Rt().GetScene().RootCount(), 3u);
}

TEST_F(TreeDumpTest, SceneFilesWithNumbersBeyondDoubleRangeFailWithTheirPlace)
{
    // Used to escape the reader and end the program.
    Write("Scenes/Huge.json", "{\"roots\": [\n  {\"name\": \"A\", \"layer\": 1e400}\n]}");
    // Column 30 is the last character of 1e400, which fills columns 26 to 30 of the second line.
    EXPECT_TRUE(engine::LoadSceneFile("Scenes/Huge").empty());
    EXPECT_EQ(Rt().GetScene().RootCount(), 0u);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], testing::StartsWith(Label("Scenes/Huge.json") +
                                                 ": invalid JSON at line 2, column 30: number overflow"));
}

TEST_F(TreeDumpTest, BrokenSceneFilesPlaceNothing)
{
    // The first root is valid on purpose: it must not be placed when a later one fails. Places
    // count from zero, so /roots/1 is the second root.
    Write("Scenes/Bad.json", R"({"roots": [{"name": "Ok"}, {"components": [{"type": "Nope"}]}]})");
    EXPECT_TRUE(engine::LoadSceneFile("Scenes/Bad").empty());
    EXPECT_EQ(Rt().GetScene().RootCount(), 0u);
    EXPECT_THAT(Errors(), testing::ElementsAre(Label("Scenes/Bad.json") +
                                               R"(: /roots/1/components/0: unknown component type "Nope")"));
    // Drops the error checked above, since the next check wants exactly one.
    log->Clear();
    EXPECT_TRUE(engine::LoadSceneFile("Scenes/Nope").empty());
    EXPECT_THAT(Errors(), testing::ElementsAre(R"(LoadSceneFile: resource "Scenes/Nope" not found)"));
}

}  // namespace
