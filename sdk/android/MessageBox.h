// com.oskaberry.hostbridge.MessageBox of the app's Android side, on the
// desktop: constructed with the current activity, its Show(text) queues a
// message box over the app (DialogQueue) and returns at once.
#pragma once

#include "engine/platform/JavaBridge.h"

namespace sdk::android {

class MessageBox final : public engine::JavaInstance {
public:
    static constexpr const char* kClassName = "com.oskaberry.hostbridge.MessageBox";
    static constexpr const char* kTemplate = "Prefabs/UI/Dialogs/MessageBox";

    static void Register();
    // Shows one message box; fails with a JavaException when it cannot.
    static void ShowText(const std::string& text);

    explicit MessageBox(engine::JavaObject activity) : JavaInstance(kClassName), _activity(std::move(activity)) {}

    engine::JavaValue Call(std::string_view method, const engine::JavaArgs& args) override;

private:
    engine::JavaObject _activity;
};

}  // namespace sdk::android
