/*
 * Answers the two Java methods the app calls on its activity, chosen by name and argument count.
 * startActivity passes to StartActivity, which records the intent and either shows the share sheet
 * or throws a Java exception.
 */
#include "sdk/android/Activity.h"

#include "sdk/android/Intent.h"
#include "sdk/android/ShareSheet.h"

#include <fmt/format.h>

namespace sdk::android {

engine::JavaValue Activity::Call(std::string_view method, const engine::JavaArgs& args)
{
    if (method == "startActivity" && args.size() == 1) {
        StartActivity(args[0].AsObject());
        return {};
    }
    if (method == "getPackageName" && args.empty()) {
        return _packageName;
    }
    NoSuchMethod(method);
}

void Activity::StartActivity(const engine::JavaObject& intentObject)
{
    const Intent* intent = intentObject.As<Intent>();
    if (intent == nullptr) {
        throw engine::JavaException("java.lang.NullPointerException", "startActivity needs an intent");
    }
    // Recorded before the intent is examined, so one that is refused below is still listed; a null
    // intent is not.
    _started.push_back(intentObject);
    if (intent->Action() == Intent::kActionChooser) {
        const Intent* target = intent->ObjectExtra(Intent::kExtraIntent).As<Intent>();
        // A chooser around a send of "text/plain" passes, while "image/png" falls through to the
        // exception.
        if (target != nullptr && target->Action() == Intent::kActionSend && target->Type().starts_with("text/")) {
            ShareSheet::Show(target->StringExtra(Intent::kExtraText), intent->StringExtra(Intent::kExtraTitle));
            return;
        }
    }
    throw engine::JavaException(
        "android.content.ActivityNotFoundException",
        fmt::format("No Activity found to handle Intent {{ act={} typ={} }}", intent->Action(), intent->Type()));
}

}  // namespace sdk::android
