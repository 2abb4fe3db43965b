/*
 * Lets Java-style callers open a message box: the bridge builds the object from an activity, and
 * Call passes the text of Show on to ShowText, which queues a dialog with a single OK button.
 */
#include "sdk/android/MessageBox.h"

#include "sdk/android/Activity.h"
#include "sdk/android/DialogQueue.h"
#include "sdk/android/DialogTexts.h"

#include <memory>
#include <stdexcept>

namespace sdk::android {

void MessageBox::Register()
{
    engine::JavaClassDefinition definition;
    definition.name = kClassName;
    definition.constructor = [](const engine::JavaArgs& args) -> std::shared_ptr<engine::JavaInstance> {
        if (args.size() != 1) {
            throw engine::JavaException("java.lang.NoSuchMethodError",
                                        "MessageBox is constructed with the current activity");
        }
        engine::JavaObject activity = args[0].AsObject();
        // Rejects both a null object and an object of another class.
        if (activity.As<Activity>() == nullptr) {
            throw engine::JavaException("java.lang.NullPointerException", "MessageBox needs the current activity");
        }
        return std::make_shared<MessageBox>(std::move(activity));
    };
    engine::JavaBridge::RegisterClass(std::move(definition));
}

void MessageBox::ShowText(const std::string& text)
{
    DialogSpec spec;
    spec.kind = "message";
    spec.templatePath = kTemplate;
    spec.message = text;
    spec.texts = {{"Panel/Text", text}, {"Panel/Ok", DialogTexts::Ok()}};
    // The action is empty because the queue itself closes the dialog, but the button must still be
    // listed to be bound.
    spec.buttons.emplace_back("Panel/Ok", [] {});
    try {
        DialogQueue::Push(std::move(spec));
    } catch (const std::runtime_error& error) {
        // Callers on the Java side expect Java exceptions, so a template that fails to load is
        // translated here.
        throw engine::JavaException("android.view.WindowManager$BadTokenException", error.what());
    }
}

engine::JavaValue MessageBox::Call(std::string_view method, const engine::JavaArgs& args)
{
    if (method == "Show" && args.size() == 1) {
        ShowText(args[0].AsString());
        return {};
    }
    NoSuchMethod(method);
}

}  // namespace sdk::android
