/*
 * Drives NativeMessageBoxWrapper::Show inside the fixture's runtime and checks the outcome from
 * several sides: the entries in DialogQueue, the label found in the scene, the log and the
 * bridge's read counter. A box is on screen as soon as Show returns, but closing one takes a
 * frame, so the tests run Frame() after a button press or a queued key. The failure test breaks
 * the set-up before the first Show, because that set-up happens once and its outcome is kept.
 */
#include "app/delivery/NativeMessageBoxWrapper.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "sdk/android/AndroidSide.h"
#include "support/PlatformFixture.h"

#include <gtest/gtest.h>

namespace {

using app::NativeMessageBoxWrapper;
using sdk::android::DialogQueue;

// Counts the frames in which it saw the back key, as a page would.
class BackKeyWatcher : public engine::Component {
public:
    int seen = 0;

protected:
    void Update() override
    {
        if (engine::Input::GetKeyDown(engine::KeyCode::Back)) {
            ++seen;
        }
    }
};

class NativeMessageBoxTest : public apptest::PlatformFixture {
protected:
    // Any missing step on the way to the label gives "<no box>", so a failed check prints a
    // readable text and no null pointer is followed.
    std::string ShownText()
    {
        engine::GameObject* overlay = Rt().GetScene().Find("PlatformDialogs");
        engine::GameObject* text = overlay != nullptr ? overlay->Find("MessageBox/Panel/Text") : nullptr;
        auto* label = text != nullptr ? text->GetComponent<engine::TextLabel>() : nullptr;
        return label != nullptr ? label->Text() : "<no box>";
    }
    void PressBack()
    {
        // The key is only queued here; the frame that follows delivers it to the box or to the
        // components.
        Rt().GetInput().QueueKeyDown(engine::KeyCode::Back);
        Rt().Frame();
    }
};

TEST_F(NativeMessageBoxTest, ShowReturnsAtOnceWithTheTextUnchangedOnScreenAndInTheLog)
{
    const std::string text = "Kein Speicherplatz: <b>50 %</b> \"frei\"";
    NativeMessageBoxWrapper::Show(text);
    ASSERT_NE(DialogQueue::Current(), nullptr);
    EXPECT_EQ(DialogQueue::Current()->message, text);
    EXPECT_EQ(ShownText(), text);
    EXPECT_EQ(log->Messages(engine::LogLevel::Information), std::vector<std::string>{text});
}

TEST_F(NativeMessageBoxTest, BoxesQueueAndOkOrTheBackKeyClosesTheOneShowing)
{
    auto& watcher = engine::GameObject::Create("Page").AddComponent<BackKeyWatcher>();
    NativeMessageBoxWrapper::Show("first");
    NativeMessageBoxWrapper::Show("second");
    Rt().Frame();
    EXPECT_EQ(DialogQueue::Count(), 2u);
    EXPECT_EQ(ShownText(), "first");

    engine::GameObject* ok = Rt().GetScene().Find("PlatformDialogs")->Find("MessageBox/Panel/Ok");
    ASSERT_NE(ok, nullptr);
    ok->GetComponent<engine::Button>()->Press();
    Rt().Frame();
    EXPECT_EQ(DialogQueue::Count(), 1u);
    EXPECT_EQ(ShownText(), "second");

    PressBack();
    EXPECT_EQ(DialogQueue::Count(), 0u);
    // The box consumes the first back key, so the watcher still stands at 0; with the queue empty,
    // the second one reaches it.
    EXPECT_EQ(watcher.seen, 0) << "the back key reached the page under the box";
    PressBack();
    EXPECT_EQ(watcher.seen, 1);
    EXPECT_EQ(DialogQueue::History(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(NativeMessageBoxTest, TheJavaObjectIsMadeOnceWithTheActivity)
{
    NativeMessageBoxWrapper::Show("one");
    NativeMessageBoxWrapper::Show("two");
    // Two shows but one read of the activity field: the second show reuses the object made by the
    // first.
    EXPECT_EQ(engine::JavaBridge::StaticFieldReadCount(engine::JavaBridge::kPlayerClass,
                                                       engine::JavaBridge::kCurrentActivityField),
              1);
    EXPECT_EQ(DialogQueue::Count(), 2u);
}

TEST_F(NativeMessageBoxTest, AFailedSetUpMakesEveryShowFailTheSameWay)
{
    sdk::android::AndroidSide::SetCurrentActivity({});
    EXPECT_THROW(NativeMessageBoxWrapper::Show("one"), engine::JavaException);
    // Installing again does not help: the second show must still fail with the first set-up's
    // error.
    sdk::android::AndroidSide::Install();
    try {
        NativeMessageBoxWrapper::Show("two");
        FAIL() << "the second show worked";
    } catch (const engine::JavaException& error) {
        EXPECT_EQ(error.JavaClass(), "java.lang.NullPointerException");
    }
    EXPECT_EQ(DialogQueue::Count(), 0u);
    EXPECT_TRUE(log->Messages(engine::LogLevel::Information).empty());
}

}  // namespace
