// The current activity of the app on the desktop. startActivity understands
// the intents the app sends: a chooser around a text send intent opens the
// share sheet. Any other intent has no activity to handle it and fails with
// android.content.ActivityNotFoundException. Every intent started, handled
// or not, is recorded for tests.
#pragma once

#include "engine/platform/JavaBridge.h"

#include <string>
#include <vector>

namespace sdk::android {

class Activity final : public engine::JavaInstance {
public:
    static constexpr const char* kClassName = "android.app.Activity";
    static constexpr const char* kDefaultPackageName = "org.addonshelf.app";

    Activity() : JavaInstance(kClassName) {}

    const std::vector<engine::JavaObject>& StartedIntents() const { return _started; }
    const std::string& PackageName() const { return _packageName; }
    void SetPackageName(std::string name) { _packageName = std::move(name); }

    engine::JavaValue Call(std::string_view method, const engine::JavaArgs& args) override;

private:
    void StartActivity(const engine::JavaObject& intent);

    std::vector<engine::JavaObject> _started;
    std::string _packageName = kDefaultPackageName;
};

}  // namespace sdk::android
