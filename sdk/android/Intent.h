// android.content.Intent on the desktop: an action, a MIME type and extras.
// setType and putExtra return the intent itself, as on Android; the static
// createChooser wraps an intent in a chooser intent.
#pragma once

#include "engine/platform/JavaBridge.h"

#include <map>
#include <string>

namespace sdk::android {

class Intent final : public engine::JavaInstance {
public:
    static constexpr const char* kClassName = "android.content.Intent";
    static constexpr const char* kActionSend = "android.intent.action.SEND";
    static constexpr const char* kActionView = "android.intent.action.VIEW";
    static constexpr const char* kActionChooser = "android.intent.action.CHOOSER";
    static constexpr const char* kExtraText = "android.intent.extra.TEXT";
    static constexpr const char* kExtraSubject = "android.intent.extra.SUBJECT";
    static constexpr const char* kExtraIntent = "android.intent.extra.INTENT";
    static constexpr const char* kExtraTitle = "android.intent.extra.TITLE";

    explicit Intent(std::string action = {}) : JavaInstance(kClassName), _action(std::move(action)) {}

    static void Register();

    const std::string& Action() const { return _action; }
    const std::string& Type() const { return _type; }
    const std::map<std::string, engine::JavaValue>& Extras() const { return _extras; }
    bool HasExtra(const std::string& key) const { return _extras.contains(key); }
    std::string StringExtra(const std::string& key) const;
    engine::JavaObject ObjectExtra(const std::string& key) const;

    engine::JavaValue Call(std::string_view method, const engine::JavaArgs& args) override;

private:
    std::string _action;
    std::string _type;
    std::map<std::string, engine::JavaValue> _extras;
};

}  // namespace sdk::android
