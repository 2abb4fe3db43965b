// The accessibility tree derived from a scene's components: roles, names,
// states and bounds, what is left out, and what a source component adds.
#include "UiEventFixture.h"

#include "engine/localization/AccessibleName.h"
#include "engine/ui/AccessibilityTree.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "engine/ui/Notice.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextLabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine;
using enginetest::UiEventFixture;

// A switch of the test's own: a button that is on or off.
class TestSwitch : public Component, public IAccessibleSource {
public:
    // A plain bool here, while the node's own isOn is optional. Writing either value through
    // DescribeAccessible marks the node as something that can be on or off.
    bool isOn = false;
    // Runs while the tree is being built and fills in a node that already belongs to the object.
    // It replaces the role, so the Sound object reads as a toggle although it also carries a
    // Button. The name is left alone and still comes from AccessibleName.
    void DescribeAccessible(AccessibleNode& node) override
    {
        node.role = AccessibleRole::Toggle;
        node.state.isOn = isOn;
    }
};

class AccessibilityTreeTest : public UiEventFixture {
protected:
    // The text sits on a child object of its own, so a test can put it under a control to name
    // that control, or under the page to get a text node.
    GameObject& Text(const std::string& name, GameObject& parent, Vector2 offset, const std::string& text)
    {
        GameObject& object = Box(name, parent, offset, {300, 80}, false);
        object.AddComponent<TextLabel>().SetText(text);
        return object;
    }

    // Role, name and state of every node, depth first, as "button Back".
    static std::vector<std::string> Outline(const std::vector<AccessibleNode>& nodes)
    {
        // The walk flattens the tree, so a parent comes directly before its children and depth is
        // lost. An index into these lines equals an index into the root nodes only up to the first
        // node that has children.
        std::vector<std::string> lines;
        AccessibilityTree::ForEach(nodes, [&](const AccessibleNode& node) {
            std::string line = std::string(RoleWord(node.role)) + " " + node.name;
            if (node.state.isDisabled) {
                line += " [disabled]";
            }
            // Tests for presence first, then for the value: a control that is off prints [off],
            // while one with no on/off state prints nothing.
            if (node.state.isOn) {
                line += *node.state.isOn ? " [on]" : " [off]";
            }
            if (node.state.isSelected) {
                line += " [selected]";
            }
            lines.push_back(line);
        });
        return lines;
    }
};

// One page holds a case for each rule, and the expected outline proves the omissions as well as
// the entries, since an extra node anywhere would break the comparison.
TEST_F(AccessibilityTreeTest, ControlsTextsListsAndNamedImagesGetTheirRolesNamesAndStates)
{
    GameObject& page = Box("Page", *canvas, {0, 0}, {1080, 1920}, false);
    Text("Title", page, {0, 800}, "Settings");
    GameObject& back = Box("Back", page, {-400, 800}, {120, 120});
    back.AddComponent<Button>();
    back.AddComponent<AccessibleName>().SetString(LocalizedString{{"UI", "Back"}});
    // The icon lies inside a button, so it gets no node of its own; the outline goes straight from
    // Back to the next control.
    Box("Icon", back, {0, 0}, {80, 80}).AddComponent<Image>();
    GameObject& rate = Box("Rate", page, {0, 400}, {600, 150});
    rate.AddComponent<Button>();
    // The label is folded into the button's name instead of being a separate text node, and its
    // markup tags are dropped: the name reads "Rate the app".
    Text("Label", rate, {0, 0}, "Rate <b>the</b> app");
    GameObject& off = Box("Off", page, {0, 200}, {600, 150});
    // A disabled button stays in the tree and is marked, unlike the inactive or transparent
    // objects further down.
    off.AddComponent<Button>().SetInteractable(false);
    Text("Label", off, {0, 0}, "Not now");
    GameObject& sound = Box("Sound", page, {0, 0}, {150, 150});
    sound.AddComponent<Button>();
    sound.AddComponent<AccessibleName>().SetString(LocalizedString{{"UI", "Sound"}});
    sound.AddComponent<TestSwitch>().isOn = true;
    // An image without a name is left out. The picture after it has an AccessibleName and so
    // appears as an image.
    Box("Logo", page, {0, -200}, {200, 200}).AddComponent<Image>();
    GameObject& picture = Box("Picture", page, {0, -400}, {200, 200});
    picture.AddComponent<AccessibleName>().SetString(LocalizedString{{"UI", "Screenshot"}});

    GameObject& list = Box("List", page, {0, -700}, {600, 300});
    auto& scroll = list.AddComponent<ScrollRect>();
    GameObject& content = Box("Content", list, {0, 0}, {600, 300}, false);
    // The rows count as list items because they are children of the scroll view's content, so the
    // content must be set before the tree is built.
    scroll.SetContent(&RectOf(content));
    for (const char* name : {"Forest", "Castle"}) {
        GameObject& row = Box(name, content, {0, 0}, {600, 100});
        row.AddComponent<Button>();
        Text("Name", row, {0, 0}, name);
    }
    // A row without a button is still an item, named by the text inside it, but it can't take the
    // focus.
    GameObject& card = Box("Card", content, {0, 0}, {600, 100}, false);
    Text("Line", card, {0, 0}, "Deutsch");
    // Three texts that must not appear, each for one reason: an inactive object, an alpha of zero
    // from its group, and an empty string.
    Text("Gone", page, {0, -900}, "hidden").SetActive(false);
    Text("Clear", page, {0, -900}, "transparent").AddComponent<CanvasGroup>().SetAlpha(0.0f);
    Text("Empty", page, {0, -900}, "");
    Rt().Frame();

    // Without a localization layer a name reads as its entry.
    EXPECT_EQ(Outline(AccessibilityTree::Build(page)),
              (std::vector<std::string>{"text Settings", "button Back", "button Rate the app",
                                        "button Not now [disabled]", "toggle Sound [on]", "image Screenshot", "list ",
                                        "item Forest", "item Castle", "item Deutsch"}));
    // No frame runs between this change and the next Build, so the tree has to read the
    // component's present value and not a stored one.
    sound.GetComponent<TestSwitch>()->isOn = false;
    const auto nodes = AccessibilityTree::Build(page);
    EXPECT_EQ(Outline(nodes)[4], "toggle Sound [off]");
    EXPECT_TRUE(nodes[1].isFocusable);
    EXPECT_FALSE(nodes[0].isFocusable);
    // Index 6 is the list, the first node with children; its third child is the Deutsch card,
    // which holds no control.
    EXPECT_FALSE(nodes[6].children[2].isFocusable);
    // Index 2 is the Rate button. Its bounds must be the screen rectangle of its RectTransform,
    // and its size stays 600 x 150 because the canvas maps one unit to one pixel here.
    const Rect bounds = RectOf(rate).ScreenRect();
    EXPECT_EQ(nodes[2].bounds.x, bounds.x);
    EXPECT_EQ(nodes[2].bounds.y, bounds.y);
    EXPECT_EQ(nodes[2].bounds.width, 600.0f);
    EXPECT_EQ(nodes[2].bounds.height, 150.0f);
}

// Two focus scopes are active at first, and only the one on the higher canvas may show. Both dumps
// hold a single node, so a leak from the other scope would change the size.
TEST_F(AccessibilityTreeTest, TheTopTreeIsTheTopScopesAndItsDumpCarriesRoleNameStateAndBounds)
{
    GameObject& page = Box("Page", *canvas, {0, 0}, {1080, 1920}, false);
    page.AddComponent<FocusScope>();
    GameObject& open = Box("Open", page, {0, 0}, {400, 100});
    open.AddComponent<Button>();
    Text("Label", open, {0, 0}, "Open");
    GameObject& overlay = MakeCanvas("Overlay", 5);
    GameObject& dialog = Box("Dialog", overlay, {0, 0}, {800, 400});
    dialog.AddComponent<FocusScope>();
    GameObject& ok = Box("Ok", dialog, {0, -100}, {200, 100});
    ok.AddComponent<Button>();
    Text("Label", ok, {0, 0}, "OK");
    Rt().Frame();

    const nlohmann::json dialogDump = AccessibilityTree::ToJson(AccessibilityTree::BuildTop());
    // An ASSERT, because reading element 0 of an empty array below would be undefined.
    ASSERT_EQ(dialogDump.size(), 1u);
    EXPECT_EQ(dialogDump[0]["role"], "button");
    EXPECT_EQ(dialogDump[0]["name"], "OK");
    EXPECT_EQ(dialogDump[0]["state"]["disabled"], false);
    // Bounds are x, y, width and height from the bottom left of a 1080 x 1920 screen: x = 540 -
    // 100 = 440, y = 960 - 100 - 50 = 810.
    EXPECT_EQ(dialogDump[0]["bounds"], (nlohmann::json{440, 810, 200, 100}));
    EXPECT_EQ(dialogDump[0]["path"], "Overlay/Dialog/Ok");

    // With the dialog inactive its scope no longer counts, and the page's scope becomes the top
    // one without a frame in between.
    dialog.SetActive(false);
    const nlohmann::json pageDump = AccessibilityTree::ToJson(AccessibilityTree::BuildTop());
    ASSERT_EQ(pageDump.size(), 1u);
    EXPECT_EQ(pageDump[0]["name"], "Open");
}

// A notice is heard whatever holds the focus: a status named by its text,
// with the pill's bounds, beside the top scope's nodes (or beside the
// scene's when no scope takes input), once, and no more once it has gone.
TEST_F(AccessibilityTreeTest, AShowingNoticeIsAStatusBesideTheTopScopeUntilItGoes)
{
    GameObject& page = Box("Page", *canvas, {0, 0}, {1080, 1920}, false);
    GameObject& open = Box("Open", page, {0, 0}, {400, 100});
    open.AddComponent<Button>();
    Text("Label", open, {0, 0}, "Open");
    Notice::Show("Link copied");
    Rt().Frame();
    // The order matters: both passes share one scene, and the scope added in the second pass
    // stays, so the pass without a scope has to come first.
    for (const bool isScoped : {false, true}) {
        SCOPED_TRACE(isScoped ? "under a focus scope" : "without a scope");
        if (isScoped) {
            page.AddComponent<FocusScope>();
            Rt().Frame();
        }
        const auto nodes = AccessibilityTree::BuildTop();
        EXPECT_EQ(Outline(nodes), (std::vector<std::string>{"button Open", "status Link copied"}));
        const nlohmann::json dump = AccessibilityTree::ToJson(nodes);
        // The notice comes after the button, so index 1 below is the status node; the size is
        // asserted before it is read.
        ASSERT_EQ(dump.size(), 2u);
        EXPECT_EQ(dump[1]["role"], "status");
        EXPECT_EQ(dump[1]["path"], "Notice");
        // The pill: 900 x 120, centred, 240 above the bottom of the screen.
        EXPECT_EQ(dump[1]["bounds"], (nlohmann::json{90, 240, 900, 120}));
        // A node without children has no such key in the dump, rather than an empty array.
        EXPECT_FALSE(dump[1].contains("children"));
    }
    // Runs a tenth of a second past the notice's showing time, so the check doesn't fall on the
    // very moment it goes.
    Rt().RunFor(Notice::kSeconds + 0.1);
    EXPECT_EQ(Outline(AccessibilityTree::BuildTop()), (std::vector<std::string>{"button Open"}));
}

}  // namespace
