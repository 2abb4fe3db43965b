/*
 * Holds the one current activity and registers the classes that the bridge finds by name. Install
 * replaces the activity before it registers the player class, and clears the opener's record last.
 */
#include "sdk/android/AndroidSide.h"

#include "sdk/android/Activity.h"
#include "sdk/android/ContentOpener.h"
#include "sdk/android/Intent.h"
#include "sdk/android/MessageBox.h"

#include <memory>

namespace sdk::android {
namespace {
engine::JavaObject& Current()
{
    static engine::JavaObject activity;
    return activity;
}
}  // namespace

void AndroidSide::Install()
{
    Current() = engine::JavaObject(std::make_shared<Activity>());
    engine::JavaClassDefinition player;
    player.name = engine::JavaBridge::kPlayerClass;
    // Reads the holder whenever it runs, so an activity set later through SetCurrentActivity is
    // reported without registering the class again.
    player.staticFields[engine::JavaBridge::kCurrentActivityField] = [] { return engine::JavaValue(Current()); };
    engine::JavaBridge::RegisterClass(std::move(player));
    Intent::Register();
    ContentOpener::Register();
    MessageBox::Register();
    ContentOpener::ResetRecord();
}

Activity* AndroidSide::CurrentActivity()
{
    return Current().As<Activity>();
}

void AndroidSide::SetCurrentActivity(engine::JavaObject activity)
{
    Current() = std::move(activity);
}

}  // namespace sdk::android
