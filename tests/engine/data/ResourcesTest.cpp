/*
 * Loads templates, components and data assets by path from real files in a folder, and checks both
 * the result and the exact lines logged. A load that fails gives null or an empty list rather than
 * throwing, so the log is where the reason shows. The tests share the fixture's cache, which keeps
 * what it has loaded until its root is set again, and loops clear the log before each case so that
 * lines can be counted. Loaders for further extensions and the current cache are reached through
 * static functions, so tests must undo what they change there.
 */
#include "engine/data/Resources.h"
#include "engine/data/TypeRegistry.h"

#include "DataFixture.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

namespace {

using datatest::Marker;
using datatest::Note;
using datatest::Palette;
using engine::Color;
using engine::GameObject;
using engine::Resources;

class ResourcesTest : public datatest::DataFixture {
protected:
    // Messages about missing files end with the root folder; this gives it with forward slashes
    // for building the expected text.
    std::string Root() const { return folder.generic_string(); }
};

// Keeps the order of its input, since callers compare the order too. A null entry is not handled,
// so it suits lists from LoadAll, not single loads that may fail.
std::vector<std::string> Names(const std::vector<GameObject*>& roots)
{
    std::vector<std::string> names;
    for (const GameObject* root : roots) {
        names.push_back(root->Name());
    }
    return names;
}

TEST_F(ResourcesTest, LoadAllListsTheFolderInByteOrderOfFileNames)
{
    // Written out of order, so that a listing in order of creation would fail. By bytes, "B"
    // (0x42) comes before "_" (0x5f), which comes before "a" (0x61).
    for (const char* name : {"b", "B", "a2", "a", "_x"}) {
        Write(std::string("Pages/") + name + ".json", "{}");
    }
    Write("Pages/Data.json", R"({"type": "Palette"})");  // a data asset, not a template
    Write("Pages/readme.txt", "not a template");
    Write("Pages/Sub/c.json", "{}");  // subfolders are not listed
    // The palette and the text file are passed over silently: a folder may hold other kinds
    // without that counting as an error.
    EXPECT_EQ(Names(Resources::LoadAll<GameObject>("Pages")), (std::vector<std::string>{"B", "_x", "a", "a2", "b"}));
    EXPECT_THAT(Errors(), testing::IsEmpty());
}

TEST_F(ResourcesTest, LoadAllOfAComponentKeepsTemplatesWhoseRootCarriesIt)
{
    Write("Pages/One.json", R"({"components": [{"type": "Marker", "tag": "one"}]})");
    // The Marker sits on a child here, and just the root is looked at, so this template is left
    // out.
    Write("Pages/Two.json", R"({"children": [{"components": [{"type": "Marker"}]}]})");
    Write("Pages/Three.json", R"({"components": [{"type": "Marker", "tag": "three"}]})");
    std::vector<Marker*> markers = Resources::LoadAll<Marker>("Pages");
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0]->tag, "one");
    EXPECT_EQ(markers[1]->tag, "three");
    // The same pointer as from the listing: the component belongs to the cached template, not to a
    // copy made per call.
    EXPECT_EQ(markers[0], Resources::Load<Marker>("Pages/One"));
}

TEST_F(ResourcesTest, LoadsAreCachedUntilTheRootChanges)
{
    Write("Prefabs/A.json", R"({"components": [{"type": "Marker"}]})");
    Write("Palettes/Warm.json", R"({"type": "Palette", "label": "warm"})");
    GameObject* first = Resources::Load<GameObject>("Prefabs/A");
    ASSERT_NE(first, nullptr);
    // Repeated loads, single or by folder, must give the same object, which is what lets handles
    // to templates be compared by address.
    EXPECT_EQ(Resources::Load<GameObject>("Prefabs/A"), first);
    EXPECT_EQ(Resources::LoadAll<GameObject>("Prefabs"), std::vector<GameObject*>{first});
    EXPECT_EQ(Resources::Load<Marker>("Prefabs/A"), first->GetComponent<Marker>());
    std::shared_ptr<Palette> palette = Resources::Load<Palette>("Palettes/Warm");
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(Resources::Load<Palette>("Palettes/Warm"), palette);
    EXPECT_EQ(Resources::LoadAll<Palette>("Palettes"), std::vector<std::shared_ptr<Palette>>{palette});

    // Made before the reset, because the raw pointer dangles afterwards and just this handle can
    // still be asked.
    engine::Ref<GameObject> handle(first);
    // Setting the same folder again is enough to forget everything loaded so far.
    resources->SetRoot(folder);
    EXPECT_TRUE(handle.IsNull());  // forgotten templates are destroyed
    // The old palette is still held by this test, so its address cannot be reused and a different
    // pointer proves a new load.
    EXPECT_NE(Resources::Load<Palette>("Palettes/Warm"), palette);
}

TEST_F(ResourcesTest, DataAssetsLoadIntoTheirRegisteredClass)
{
    Write("Palettes/Base.json", R"({"type": "Palette", "main": [0, 0, 1, 1], "label": "base"})");
    // The path in "fallback" makes the reader load Base as part of loading Warm; a later load by
    // hand must return that very object.
    Write("Palettes/Warm.json", R"({"type": "Palette", "main": "#ff0000", "fallback": "Palettes/Base"})");
    std::shared_ptr<Palette> warm = Resources::Load<Palette>("Palettes/Warm");
    ASSERT_NE(warm, nullptr);
    EXPECT_EQ(warm->main, Color(1, 0, 0, 1));
    EXPECT_EQ(warm->ResourcePath(), "Palettes/Warm");
    EXPECT_EQ(engine::TypeRegistry::NameOf(*warm), "Palette");
    EXPECT_EQ(warm->fallback, Resources::Load<Palette>("Palettes/Base"));
    EXPECT_EQ(warm->fallback->label, "base");
}

// A file, its contents and the one message that loading it must log. The label of the file is
// added by the test.
struct BadResource {
    const char* file;
    const char* text;
    std::string error;  // after "<file label>: "
};

TEST_F(ResourcesTest, BadDataAssetsLoadAsNoneWithTheirErrors)
{
    // "/" is the top of the document. The class name in brackets follows once the type is known,
    // so errors about the type itself go without it.
    const BadResource cases[] = {
        {"Bad/Type.json", R"({"type": "Palete"})", R"(/: unknown asset type "Palete")"},
        {"Bad/TypeKind.json", R"({"type": 3})", R"(/: key "type": expected string, got number)"},
        {"Bad/Field.json", R"({"type": "Palette", "main": 5})",
         R"(/ (Palette): field "main": expected [r, g, b, a] or "#rrggbb" / "#rrggbbaa", got number)"},
        {"Bad/Self.json", R"({"type": "Palette", "fallback": "Bad/Self"})",
         R"(/ (Palette): field "fallback": asset "Bad/Self" refers to itself)"},
    };
    for (const BadResource& bad : cases) {
        SCOPED_TRACE(bad.file);
        log->Clear();
        Write(bad.file, bad.text);
        std::string path(bad.file);
        // Cuts the 5 characters of ".json": "Bad/Type.json" becomes "Bad/Type".
        path.resize(path.size() - 5);
        EXPECT_EQ(Resources::Load<Palette>(path), nullptr);
        EXPECT_THAT(Errors(), testing::ElementsAre(Label(bad.file) + ": " + bad.error));
    }
}

TEST_F(ResourcesTest, WrongKindsAndMissingResourcesLogOneLineNamingThePath)
{
    Write("Palettes/Warm.json", R"({"type": "Palette"})");
    Write("Prefabs/Plain.json", R"({})");
    struct Case {
        // A function rather than a result, so that the load runs inside the loop, after the log
        // was cleared for its case.
        std::function<bool()> load;  // true when it loaded nothing
        std::string error;
    };
    // The cases tell a missing path, which names the root searched, from a path that exists but
    // holds another kind, which names what was found.
    const Case cases[] = {
        {[] { return Resources::Load<GameObject>("Prefabs/Nope") == nullptr; },
         R"(Resources: template "Prefabs/Nope" not found in )" + Root()},
        {[] { return Resources::Load<Palette>("Palettes/Nope") == nullptr; },
         R"(Resources: resource "Palettes/Nope" not found in )" + Root()},
        {[] { return Resources::Load<Note>("Palettes/Warm") == nullptr; },
         R"(Resources: resource "Palettes/Warm" is a Palette, expected Note)"},
        {[] { return Resources::Load<Palette>("Prefabs/Plain") == nullptr; },
         R"(Resources: "Prefabs/Plain" is a template, not an asset)"},
        {[] { return Resources::Load<GameObject>("Palettes/Warm") == nullptr; },
         R"(Resources: "Palettes/Warm" is a data asset, not a template)"},
        {[] { return Resources::Load<Marker>("Prefabs/Plain") == nullptr; },
         R"(Resources: template "Prefabs/Plain" has no Marker on its root)"},
        {[] { return Resources::LoadAll<GameObject>("Nope").empty(); },
         R"(Resources: resource folder "Nope" not found in )" + Root()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        log->Clear();
        EXPECT_TRUE(c.load());
        EXPECT_THAT(Errors(), testing::ElementsAre(c.error));
    }
}

TEST_F(ResourcesTest, PathsThatCouldLeaveTheFolderAreRefused)
{
    // A valid template just outside the resources folder must never load.
    std::ofstream(folder.parent_path() / "Secret.json") << "{}";
    // The name looks harmless and lies inside the folder; what it points to does not. Checking the
    // path's text cannot catch this, so the link has to be followed.
    std::filesystem::create_symlink(folder.parent_path() / "Secret.json", folder / "Link.json");
    // A folder that is a link leading out, with plain files in it.
    std::filesystem::create_directories(folder.parent_path() / "Outside");
    std::ofstream(folder.parent_path() / "Outside" / "Secret.json") << "{}";
    std::filesystem::create_symlink(folder.parent_path() / "Outside", folder / "Away");
    // Plain files of the root load first, so that the root folder is known
    // to stay inside: a link beside them is still followed and refused.
    std::ofstream(folder / "Plain.json") << "{}";
    EXPECT_NE(Resources::Load<GameObject>("Plain"), nullptr);
    // Each path comes with the end of its message. "Link" and "Away/Secret" break no rule of
    // spelling, whereas the others are refused for their text, among them "C:/Secret", whatever
    // the platform.
    const std::pair<const char*, const char*> cases[] = {
        {"Away/Secret", "it leads outside the resources folder"},
        {"../Secret", R"(".." is not allowed)"},
        {"Prefabs/../../Secret", R"(".." is not allowed)"},
        {"/etc/hosts", "absolute paths are not allowed"},
        {"C:/Secret", "absolute paths are not allowed"},
        {"..\\Secret", R"(backslashes are not allowed (use "/"))"},
        {"Prefabs//A", "empty path segments are not allowed"},
        {"./Secret", R"("." is not allowed)"},
        {"", "the path is empty"},
        {"Link", "it leads outside the resources folder"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        log->Clear();
        EXPECT_EQ(Resources::Load<GameObject>(path), nullptr);
        EXPECT_THAT(Errors(),
                    testing::ElementsAre(fmt::format("Resources: invalid resource path \"{}\": {}", path, reason)));
    }
    log->Clear();
    // Folder listings obey the same rules as single loads; the message says "folder" in place of
    // "path".
    EXPECT_TRUE(Resources::LoadAll<GameObject>("..").empty());
    EXPECT_THAT(Errors(), testing::ElementsAre(R"(Resources: invalid resource folder "..": ".." is not allowed)"));
}

// Registers a loader for the test's length and takes it away after.
class ScopedLoader {
public:
    ScopedLoader(std::string extension, engine::AssetLoader loader)
    {
        Resources::RegisterLoader(std::move(extension), std::move(loader));
    }
    // Drops all registered loaders, not just this one, so two of these cannot overlap. Being a
    // destructor, it also runs when a failed assertion leaves the test early.
    ~ScopedLoader() { engine::ResourceCache::ClearLoaders(); }
};

TEST_F(ResourcesTest, RegisteredLoadersMakeAssetsFromTheirExtension)
{
    // Declared before the loader that captures it by reference, so it is still alive when the
    // loader is taken away.
    int calls = 0;
    // The extension is given in capitals while the files end in ".txt": case must not matter. A
    // loader reports failure by filling in the error and returning null.
    ScopedLoader loader(".TXT", [&calls](const std::filesystem::path& file, std::string& error) {
        ++calls;
        std::ifstream stream(file);
        std::stringstream text;
        text << stream.rdbuf();
        if (text.str() == "broken") {
            error = "the note is broken";
            // The base type is spelled out in both returns, because a lambda without a declared
            // return type needs them to agree.
            return std::shared_ptr<engine::Asset>();
        }
        auto note = std::make_shared<Note>();
        note->text = text.str();
        return std::shared_ptr<engine::Asset>(note);
    });
    Write("Notes/b.txt", "second");
    Write("Notes/a.txt", "first");
    Write("Notes/c.txt", "broken");
    Write("Notes/d.json", R"({"type": "Palette"})");  // another kind in the same folder
    std::shared_ptr<Note> a = Resources::Load<Note>("Notes/a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text, "first");
    EXPECT_EQ(a->ResourcePath(), "Notes/a");
    // A path with its extension must reach the same cached asset as one without.
    EXPECT_EQ(Resources::Load<Note>("Notes/a.txt"), a);
    // The broken note and the palette are both left out of the list, but just the broken one is
    // logged.
    std::vector<std::shared_ptr<Note>> notes = Resources::LoadAll<Note>("Notes");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], a);
    EXPECT_EQ(notes[1]->text, "second");
    EXPECT_EQ(calls, 3);  // a, b and the broken c, each once
    EXPECT_THAT(Errors(), testing::ElementsAre(Label("Notes/c.txt") + ": the note is broken"));
}

TEST_F(ResourcesTest, WithoutACacheLoadsFailWithOneLine)
{
    // Destroys the cache, and with it the current one that the static functions use.
    resources.reset();
    EXPECT_EQ(Resources::Load<GameObject>("Prefabs/A"), nullptr);
    EXPECT_THAT(Errors(), testing::ElementsAre(R"(Resources: no resource cache is set up to load "Prefabs/A" from)"));
}

TEST_F(ResourcesTest, TheLatestCacheIsCurrentUntilItGoes)
{
    Write("Prefabs/A.json", R"({"name": "Outer"})");
    const auto otherFolder = folder.parent_path() / "Other";
    std::filesystem::create_directories(otherFolder);
    std::ofstream(otherFolder / "A.json") << R"({"name": "Inner"})";
    {
        // Constructing a cache makes it the current one, and its destruction hands the role back
        // to the one before, so loads outside this block see the fixture's folder again.
        engine::ResourceCache inner(otherFolder);
        EXPECT_EQ(Resources::Cache(), &inner);
        EXPECT_EQ(Resources::Load<GameObject>("A")->Name(), "Inner");
    }
    EXPECT_EQ(Resources::Cache(), resources.get());
    EXPECT_EQ(Resources::Load<GameObject>("Prefabs/A")->Name(), "Outer");
}

}  // namespace
