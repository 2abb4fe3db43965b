// Builds an Android send intent of plain text and starts it through the
// platform's share sheet. One instance per share; every setter returns the
// same instance.
#pragma once

#include "engine/platform/JavaBridge.h"

#include <string>

namespace app {

class NativeShare {
public:
    // Takes the current activity and prepares the base send intent.
    NativeShare();

    NativeShare& SetSubject(const std::string& subject);
    NativeShare& SetText(const std::string& text);
    // Wraps the intent in a chooser without a title and starts it.
    void Share();

    // A new send intent of type "text/plain".
    engine::JavaObject GetBaseSharingIntent();

private:
    engine::JavaObject _activity;
    engine::JavaObject _sharingIntent;
};

}  // namespace app
