// The Android side of the app on the desktop: the Java classes the app
// calls through the bridge (the engine's player class with its current
// activity, android.content.Intent, the content opener and the message
// box), registered by name.
#pragma once

#include "engine/platform/JavaBridge.h"

namespace sdk::android {

class Activity;

class AndroidSide {
public:
    // Registers the classes and makes a fresh current activity. Calling it
    // again starts over (tests).
    static void Install();
    // The activity the player class reports; null before Install or when a
    // test took it away.
    static Activity* CurrentActivity();
    static void SetCurrentActivity(engine::JavaObject activity);
};

}  // namespace sdk::android
