/*
 * Creates the Java message box on the first Show and keeps it in static state shared by the whole
 * process. A failed creation is stored and rethrown by each later Show, until Forget resets the
 * object, the failure and the flag together.
 */
#include "app/delivery/NativeMessageBoxWrapper.h"

#include "engine/core/Log.h"

namespace app {

void NativeMessageBoxWrapper::Initialise()
{
    // Set before the attempt, so a failed one also counts as made and is not repeated.
    _isInitialised = true;
    try {
        // The player class handle is released at the end of the block in
        // every case.
        const engine::JavaClass player(engine::JavaBridge::kPlayerClass);
        const engine::JavaObject activity = player.GetStatic(engine::JavaBridge::kCurrentActivityField).AsObject();
        _androidMessageBoxObject = engine::JavaObject::New(kClassName, {activity});
    } catch (...) {
        _initialisationFailure = std::current_exception();
    }
}

void NativeMessageBoxWrapper::Show(const std::string& message)
{
    if (!_isInitialised) {
        Initialise();
    }
    if (_initialisationFailure) {
        std::rethrow_exception(_initialisationFailure);
    }
    _androidMessageBoxObject.Call("Show", {message});
    engine::Log::Info(message);
}

void NativeMessageBoxWrapper::Forget()
{
    _androidMessageBoxObject = {};
    _initialisationFailure = nullptr;
    _isInitialised = false;
}

}  // namespace app
