// Dialogs of the Android side drawn over the app: message boxes, the share
// sheet and the store's rating dialog. They sit on a canvas of their own
// above every page, block touches to the pages below, and show one at a
// time in the order they were asked for; the back key, or any of a
// dialog's buttons, closes the one showing and brings on the next. Each
// dialog is a template under "Prefabs/UI/Dialogs" in the page shell's look;
// the code fills in its texts and binds its buttons by path. Asking for a
// dialog returns at once. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Runtime;
}

namespace sdk::android {

struct DialogSpec {
    std::string kind;          // "message", "share", "review"
    std::string templatePath;  // "Prefabs/UI/Dialogs/MessageBox"
    std::string message;       // the main text, as scripts and tests read it
    // Label texts by child path ("Panel/Text").
    std::vector<std::pair<std::string, std::string>> texts;
    // Buttons by child path; the dialog closes, then the action runs.
    std::vector<std::pair<std::string, std::function<void()>>> buttons;
    // Parts of the template this dialog does not use, by child path.
    std::vector<std::string> hidden;
    // Runs after the dialog closed, by a button or the back key.
    std::function<void()> onClosed;
};

class DialogQueue {
public:
    // The sorting order of the dialogs' canvas: above every page.
    static constexpr int kSortingOrder = 1000;

    // Queues a dialog and shows it when none is showing. Fails with
    // std::runtime_error when its template cannot be loaded.
    static void Push(DialogSpec spec);
    // Dialogs showing or waiting.
    static std::size_t Count();
    // The one showing, or null.
    static const DialogSpec* Current();
    // Closes the dialog showing as its button at `buttonPath` does; false
    // when no dialog shows or it has no such button.
    static bool Press(std::string_view buttonPath);
    // Closes the dialog showing without any button's action.
    static bool Dismiss();
    // The main text of every dialog shown so far, in order.
    static const std::vector<std::string>& History();
    // Forgets every dialog (tests, a new runtime).
    static void Reset();

    // The back key closes the showing dialog and does not reach the pages;
    // installed as a step of the runtime's frame, right after input.
    static void InstallBackKeyStep(engine::Runtime& runtime);
};

}  // namespace sdk::android
