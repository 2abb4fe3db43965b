// The bridge to the native message box of the app's Android side. The Java
// object is made once, before the first Show, with the current activity;
// when that fails the wrapper stays unusable and every Show fails with the
// same failure.
#pragma once

#include "engine/platform/JavaBridge.h"

#include <exception>
#include <string>

namespace app {

class NativeMessageBoxWrapper {
public:
    static constexpr const char* kClassName = "com.oskaberry.hostbridge.MessageBox";

    // Shows the text in a native dialog over the app and returns at once;
    // the text is also logged.
    static void Show(const std::string& message);

    // Drops the Java object, as a new start of the app would (tests).
    static void Forget();

private:
    static void Initialise();

    static inline engine::JavaObject _androidMessageBoxObject;
    static inline std::exception_ptr _initialisationFailure;
    static inline bool _isInitialised = false;
};

}  // namespace app
