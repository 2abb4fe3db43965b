/*
 * Runs short scripts against a live UI scene and judges them by their result, by the message left
 * behind and by what a probe component in the scene saw. Run loads the text with the built-in
 * commands and executes it in a context made of the runtime, the captured log and a temporary
 * folder, where files written by a script end up. The probe notes input from its own Update, so
 * its events show what components receive and in which frame. Target resolution is also called
 * directly where the identity of the chosen object matters.
 */
#include "support/TemporaryFolder.h"
#include "support/UiSceneFixture.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"
#include "engine/host/ScriptRunner.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace engine;

// Notes every press, release and back key it sees, with the frame.
class InputProbe : public Component {
public:
    struct Event {
        char kind;  // 'd'own, 'u'p, 'm'ove, 'b'ack
        Vector2 position;
        std::int64_t frame;
    };
    std::vector<Event> events;
    std::vector<bool> focus;

protected:
    void Update() override
    {
        const std::int64_t frame = Time::FrameCount();
        // Down is asked before up, so a press and release within one frame would be noted as a
        // press alone. The tests can count both because a script's tap spreads them over two
        // frames.
        if (Input::GetPointerDown()) {
            events.push_back({'d', Input::PointerPosition(), frame});
        } else if (Input::GetPointerUp()) {
            events.push_back({'u', Input::PointerPosition(), frame});
        } else if (Input::GetPointer()) {
            // A held pointer is noted once per frame whether or not it moved, so the number of
            // these events is the number of frames between press and release.
            events.push_back({'m', Input::PointerPosition(), frame});
        }
        // Tested apart from the pointer chain, so a back key is noted even in a frame that also
        // has a pointer event.
        if (Input::GetKeyDown(KeyCode::Back)) {
            events.push_back({'b', {}, frame});
        }
    }
    void OnApplicationFocus(bool hasFocus) override { focus.push_back(hasFocus); }
};

enum class Flavour { Plain, Striped };
// The parameter only selects the overload by its type. The names are the ones a type target
// compares with, so Flavour::Striped is matched by _flavour=Striped.
constexpr auto EnumEntries(Flavour)
{
    using namespace std::string_view_literals;
    return std::array{std::pair{Flavour::Plain, "Plain"sv}, std::pair{Flavour::Striped, "Striped"sv}};
}

class Tag : public Component {
public:
    Flavour flavour = Flavour::Plain;
    std::int32_t size = 1;
    // The names passed to the visitor are the ones scripts must use, so the member flavour is
    // written _flavour in a target.
    void Fields(FieldVisitor& visitor) override
    {
        visitor.Field("_flavour", flavour);
        visitor.Field("size", size);
    }
};

class ScriptRunnerTest : public enginetest::UiSceneFixture {
protected:
    // Tag has to be registered before any script naming type:Tag is loaded. The frame at the end
    // lets the probe enter the scene before a test starts to count frames or events.
    ScriptRunnerTest()
    {
        TypeRegistry::RegisterComponent<Tag>("Tag");
        probe = &GameObject::Create("Probe").AddComponent<InputProbe>();
        Rt().Frame();
    }

    // A text that does not load gives ScriptError and runs nothing, while a command that fails
    // during the run gives Failed. The runner's message is copied out in both cases because the
    // runner is gone once this returns.
    ScriptResult Run(const std::string& text)
    {
        ScriptRunner runner(commands);
        if (!runner.LoadText(text, "test.script")) {
            message = runner.Message();
            return ScriptResult::ScriptError;
        }
        ScriptContext context(Rt(), log);
        context.SetBaseFolder(folder);
        const ScriptResult result = runner.Run(context);
        message = runner.Message();
        return result;
    }

    ScriptCommandTable commands = ScriptCommandTable::WithBuiltins();
    // The game object in the scene owns the probe; this is only a view of it.
    InputProbe* probe = nullptr;
    std::string message;
    // Must stay declared before folder, which is initialised from its path.
    enginetest::TemporaryFolder temporary{"addonshelf-script"};
    std::filesystem::path folder = temporary.Path();
};

TEST_F(ScriptRunnerTest, TapPressesTheCentreOfTheTargetThenReleasesNextFrame)
{
    // 200x100 canvas units at (100, -300) from the middle of a 1080x1920 screen.
    Panel("Button", *canvas, {100, -300}, {200, 100}, Color::White());
    ASSERT_EQ(Run("tap name:Button"), ScriptResult::Passed) << message;
    ASSERT_EQ(probe->events.size(), 2u);
    EXPECT_EQ(probe->events[0].kind, 'd');
    // The screen's middle is (540, 960), so the panel's centre lies at 540 + 100 = 640 and 960 -
    // 300 = 660.
    EXPECT_NEAR(probe->events[0].position.x, 640.0f, 0.01f);
    EXPECT_NEAR(probe->events[0].position.y, 660.0f, 0.01f);
    EXPECT_EQ(probe->events[1].kind, 'u');
    EXPECT_EQ(probe->events[1].frame, probe->events[0].frame + 1);
}

TEST_F(ScriptRunnerTest, TapOnAHiddenOrMissingTargetFailsSayingWhy)
{
    Panel("Hidden", *canvas, {0, 0}, {100, 100}, Color::White()).SetActive(false);
    // Its centre is at 540 + 2000 = 2540 and its left edge at 2490, well beyond the screen's width
    // of 1080.
    Panel("Away", *canvas, {2000, 0}, {100, 100}, Color::White());
    Panel("Faded", *canvas, {0, 0}, {100, 100}, Color::White()).AddComponent<CanvasGroup>().SetAlpha(0.0f);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tap name:Hidden", "inactive"},
        {"tap name:Away", "off screen"},
        {"tap name:Faded", "alpha 0"},
        {"tap name:Nobody", "nothing matches name:Nobody"},
    };
    for (const auto& [line, why] : cases) {
        EXPECT_EQ(Run("frames 1\n" + line), ScriptResult::Failed) << line;
        EXPECT_NE(message.find("test.script:2: " + line + ": "), std::string::npos) << message;
        EXPECT_NE(message.find(why), std::string::npos) << message;
    }
    // A refused tap must not press at the place where the target would have been.
    EXPECT_TRUE(probe->events.empty());
}

TEST_F(ScriptRunnerTest, DragMovesOneStepPerFrameAndReleasesAtTheEnd)
{
    Panel("List", *canvas, {0, 0}, {400, 400}, Color::White());
    ASSERT_EQ(Run("drag name:List 0 -300 0.05"), ScriptResult::Passed) << message;
    // 0.05 s at 60 frames a second: 3 moves between the press and the release.
    ASSERT_EQ(probe->events.size(), 5u);
    EXPECT_EQ(probe->events.front().kind, 'd');
    // Three moves share the 300 units, 100 for each, so the first one stands at 860 and the third
    // has already reached 660, where the release follows without moving on.
    EXPECT_NEAR(probe->events[1].position.y, 960.0f - 100.0f, 0.01f);
    EXPECT_NEAR(probe->events[3].position.y, 960.0f - 300.0f, 0.01f);
    EXPECT_EQ(probe->events.back().kind, 'u');
    EXPECT_NEAR(probe->events.back().position.y, 660.0f, 0.01f);
}

TEST_F(ScriptRunnerTest, WaitFramesKeysAndFocusMoveTheEngine)
{
    const std::int64_t start = Time::FrameCount();
    ASSERT_EQ(Run("wait 0.5\nframes 4\nkey back\nfocus lost\nfocus gained"), ScriptResult::Passed) << message;
    // At 60 frames a second the wait takes 30 frames, the frames command takes 4, and the key and
    // the two focus commands take one each.
    EXPECT_EQ(Time::FrameCount() - start, 30 + 4 + 3);
    ASSERT_EQ(probe->events.size(), 1u);
    EXPECT_EQ(probe->events[0].kind, 'b');
    EXPECT_EQ(probe->focus, (std::vector<bool>{false, true}));
}

TEST_F(ScriptRunnerTest, ExpectationsSeeVisibilityThroughMasksAndGroups)
{
    GameObject& viewport = Panel("Viewport", *canvas, {0, 0}, {400, 400}, Color::White());
    viewport.AddComponent<RectMask>();
    Panel("Inside", viewport, {0, 0}, {100, 100}, Color::White());
    // The panel spans 550 to 650 units above the middle, so it is still on the screen, which ends
    // at 960, but outside the viewport, which ends at 200. That makes the mask the only reason for
    // it not to be seen.
    Panel("Outside", viewport, {0, 600}, {100, 100}, Color::White());
    // expect-not is satisfied both by an object that exists but cannot be seen and by one that
    // does not exist.
    EXPECT_EQ(Run("expect name:Inside\nexpect-not name:Outside\nexpect-not name:Nobody"), ScriptResult::Passed)
        << message;
    EXPECT_EQ(Run("expect name:Outside"), ScriptResult::Failed);
    EXPECT_NE(message.find("clipped away by a mask"), std::string::npos) << message;
    EXPECT_EQ(Run("expect-not name:Inside"), ScriptResult::Failed);
    EXPECT_NE(message.find("'Canvas/Viewport/Inside' is visible at"), std::string::npos) << message;
}

TEST_F(ScriptRunnerTest, SeveralMatchesPickTheTopmostVisibleOrTheNth)
{
    GameObject& low = Panel("Twin", *canvas, {-200, 0}, {100, 100}, Color::White());
    GameObject& high = Panel("Twin", *canvas, {200, 0}, {100, 100}, Color::White());
    GameObject& hidden = Panel("Twin", *canvas, {0, 300}, {100, 100}, Color::White());
    hidden.SetActive(false);
    ScriptTarget twin = *ParseScriptTarget("name:Twin", message);
    // Without an index the topmost visible match wins: high is a later sibling than low and so
    // drawn over it, and hidden, though last, is inactive.
    EXPECT_EQ(ScriptTargets::Resolve(Rt().GetScene(), twin), &high);
    twin.index = 1;
    EXPECT_EQ(ScriptTargets::Resolve(Rt().GetScene(), twin), &low);
    // An index counts all matches in tree order, inactive ones included, so the third is hidden.
    twin.index = 3;
    EXPECT_EQ(ScriptTargets::Resolve(Rt().GetScene(), twin), &hidden);

    // A second canvas with a higher sorting order draws over the first.
    GameObject& overlay = GameObject::Create("Overlay");
    overlay.AddComponent<RectTransform>();
    overlay.AddComponent<Canvas>().SetSortingOrder(5);
    GameObject& top = Panel("Twin", overlay, {0, -300}, {100, 100}, Color::White());
    // Moved to the front of the tree order, the overlay would lose if siblings alone decided; only
    // its sorting order of 5 can make its Twin the topmost.
    overlay.SetSiblingIndex(0);
    Rt().Frame();
    twin.index = 0;
    EXPECT_EQ(ScriptTargets::Resolve(Rt().GetScene(), twin), &top);
}

TEST_F(ScriptRunnerTest, TypeTargetsMatchOnDumpedFields)
{
    Box("A", *canvas, {0, 0}, {50, 50}).AddComponent<Tag>().size = 2;
    Tag& striped = Box("B", *canvas, {100, 0}, {50, 50}).AddComponent<Tag>();
    striped.flavour = Flavour::Striped;
    striped.size = 2;
    // Conditions in one bracket must all hold on the same component: A is Plain with size 2 and B
    // is Striped with size 2. The last two lines together show that exactly two Tags match.
    EXPECT_EQ(Run("expect type:Tag[_flavour=Striped]\nexpect type:Tag[size=2,_flavour=Plain]\n"
                  "expect-not type:Tag[size=3]\nexpect type:Canvas[sortingOrder=0]\nexpect type:Tag#2\n"
                  "expect-not type:Tag#3"),
              ScriptResult::Passed)
        << message;
    std::string error;
    const auto target = ParseScriptTarget("type:Tag[_flavour=Striped]", error);
    EXPECT_EQ(ScriptTargets::Resolve(Rt().GetScene(), *target), &striped.GetGameObject());
}

TEST_F(ScriptRunnerTest, TextTargetsAndExpectTextReadLabels)
{
    // The panel itself has no text; expect-text on it reads the label placed inside.
    GameObject& button = Panel("Button", *canvas, {0, 0}, {300, 100}, Color::White());
    Label("Caption", button, {0, 0}, "Open mods");
    Label("Gone", *canvas, {0, 400}, "Hidden text").SetActive(false);
    EXPECT_EQ(Run("expect text:\"Open mods\"\nexpect-text name:Button \"Open mods\"\n"
                  "expect-text name:Caption \"Open mods\"\nexpect-not text:\"Hidden text\"\ntap text:\"Open mods\""),
              ScriptResult::Passed)
        << message;
    // The failure quotes the text that was found, so the message shows the difference without
    // another run.
    EXPECT_EQ(Run("expect-text name:Button \"Close\""), ScriptResult::Failed);
    EXPECT_NE(message.find("reads \"Open mods\""), std::string::npos) << message;
}

TEST_F(ScriptRunnerTest, LogExpectationsSeeEveryLineSoFar)
{
    // Logged before the script starts, and still found by it: the expectations search the whole
    // log and not only what the script caused.
    Log::Info("catalogue loaded with 12 mods");
    EXPECT_EQ(Run("expect-log \"12 mods\"\nexpect-no-log \"failed\""), ScriptResult::Passed) << message;
    // An error line counts just like the information line above.
    Log::Error("copy failed: disk full");
    EXPECT_EQ(Run("expect-no-log \"failed\""), ScriptResult::Failed);
    EXPECT_NE(message.find("logged: copy failed: disk full"), std::string::npos) << message;
    EXPECT_EQ(Run("expect-log \"never said\""), ScriptResult::Failed);
}

TEST_F(ScriptRunnerTest, LogCountsCountTheLinesThatContainTheText)
{
    Log::Info("copy failed: disk full");
    Log::Info("catalogue loaded");
    Log::Error("copy failed: no such file");
    // The count must be exact: two lines at different levels contain "copy failed", so asking for
    // 1 fails although one can be found.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"expect-log-count \"copy failed\" 2", ""},
        {"expect-log-count \"catalogue\" 1", ""},
        {"expect-log-count \"never said\" 0", ""},
        {"expect-log-count \"copy failed\" 1", "2 log line(s) contain it"},
        {"expect-log-count \"never said\" 3", "0 log line(s) contain it"},
    };
    for (const auto& [line, failure] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Run(line), failure.empty() ? ScriptResult::Passed : ScriptResult::Failed) << message;
        EXPECT_NE(message.find(failure), std::string::npos) << message;
    }
    // A negative or absent count is refused while loading, hence ScriptError and not Failed.
    EXPECT_EQ(Run("expect-log-count \"copy failed\" -1"), ScriptResult::ScriptError);
    EXPECT_EQ(Run("expect-log-count \"copy failed\""), ScriptResult::ScriptError);
}

TEST_F(ScriptRunnerTest, QuitEndsTheScriptAndLaterLinesDoNotRun)
{
    const std::int64_t start = Time::FrameCount();
    EXPECT_EQ(Run("frames 1\nquit\nframes 5\nexpect name:Nobody"), ScriptResult::Passed);
    // Only the first command costs a frame; quit adds none, and the last line would have failed
    // the script had it been reached.
    EXPECT_EQ(Time::FrameCount() - start, 1);
}

TEST_F(ScriptRunnerTest, DumpWritesTheTreeWithRectsFieldsAndTexts)
{
    Label("Title", *canvas, {0, 500}, "Gallery");
    Label("Offscreen", *canvas, {3000, 0}, "Far away");
    // With the folder gone, the dump has to create both it and the out folder inside.
    std::filesystem::remove_all(folder);
    ASSERT_EQ(Run("dump out/tree.json"), ScriptResult::Passed) << message;
    std::ifstream in(folder / "out" / "tree.json");
    ASSERT_TRUE(in.good());
    const nlohmann::json dump = nlohmann::json::parse(in);
    // The list holds only texts that can be seen, so the label 3000 units to the side is left out.
    EXPECT_EQ(dump["texts"], nlohmann::json::array({"Gallery"}));
    EXPECT_EQ(dump["screen"]["height"], 1920);
    const nlohmann::json* title = nullptr;
    // The probe is a root object too, so the canvas is looked up by name and not by position.
    for (const auto& root : dump["roots"]) {
        if (root["name"] == "Canvas") {
            for (const auto& child : root["children"]) {
                if (child["name"] == "Title") {
                    title = &child;
                }
            }
        }
    }
    ASSERT_NE(title, nullptr);
    EXPECT_EQ((*title)["path"], "Canvas/Title");
    EXPECT_EQ((*title)["text"], "Gallery");
    // The label's centre is at (540, 960 + 500 = 1460), and the rect's x and y name its lower left
    // corner, 150 to the left and 40 below.
    EXPECT_NEAR((*title)["screenRect"]["x"].get<double>(), 390.0, 0.01);
    EXPECT_NEAR((*title)["screenRect"]["y"].get<double>(), 1420.0, 0.01);
    EXPECT_EQ((*title)["components"][1]["type"], "TextLabel");
    EXPECT_EQ((*title)["components"][1]["fields"]["text"], "Gallery");
    std::filesystem::remove_all(folder);
}

}  // namespace
