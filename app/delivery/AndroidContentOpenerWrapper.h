// The bridge to the content opener of the app's Android side. The class
// handle and the current activity are taken on first use and kept for the
// life of the app. Failures of the bridge or of the Java side go to the
// caller.
#pragma once

#include "engine/platform/JavaBridge.h"

#include <memory>
#include <string>

namespace app {

class AndroidContentOpenerWrapper {
public:
    static constexpr const char* kClassName = "com.lumequay.vornel.hostplugin.ContentOpener";

    // Asks the Android side to open the file in another app.
    static void OpenContent(const std::string& filePath);

    // Drops the kept handles, as a new start of the app would (tests).
    static void Forget();

private:
    static engine::JavaClass& AJC();
    static const engine::JavaObject& Context();

    static inline std::unique_ptr<engine::JavaClass> _ajc;
    static inline engine::JavaObject _context;
};

}  // namespace app
