/*
 * Drives Android's Intent class through the Java bridge: the constructor prepares an intent, the
 * setters add extras to it, and Share passes it on to the activity.
 */
#include "app/rating/NativeShare.h"

namespace app {
namespace {
constexpr const char* kIntentClass = "android.content.Intent";
}

NativeShare::NativeShare()
{
    const engine::JavaClass player(engine::JavaBridge::kPlayerClass);
    _activity = player.GetStatic(engine::JavaBridge::kCurrentActivityField).AsObject();
    _sharingIntent = GetBaseSharingIntent();
}

engine::JavaObject NativeShare::GetBaseSharingIntent()
{
    const engine::JavaObject intent = engine::JavaObject::New(kIntentClass, {"android.intent.action.SEND"});
    return intent.Call("setType", {"text/plain"}).AsObject();
}

NativeShare& NativeShare::SetSubject(const std::string& subject)
{
    // Android's putExtra returns the intent itself, so the field still refers to the same one.
    // Setting the same extra again replaces its value.
    _sharingIntent = _sharingIntent.Call("putExtra", {"android.intent.extra.SUBJECT", subject}).AsObject();
    return *this;
}

NativeShare& NativeShare::SetText(const std::string& text)
{
    _sharingIntent = _sharingIntent.Call("putExtra", {"android.intent.extra.TEXT", text}).AsObject();
    return *this;
}

void NativeShare::Share()
{
    // createChooser is a static method; this blank intent only gives access to the class and is
    // not what gets shared.
    const engine::JavaObject intent = engine::JavaObject::New(kIntentClass);
    const engine::JavaObject chooser = intent.CallStatic("createChooser", {_sharingIntent, nullptr}).AsObject();
    _activity.Call("startActivity", {chooser});
}

}  // namespace app
