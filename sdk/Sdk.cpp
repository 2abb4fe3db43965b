/*
 * Empties the dialog queue, then registers the bridge classes and hooks the back key into the
 * runtime.
 */
#include "sdk/Sdk.h"

#include "sdk/android/AndroidSide.h"
#include "sdk/android/DialogQueue.h"

namespace sdk {

void InstallPlatformServices(engine::Runtime& runtime)
{
    android::DialogQueue::Reset();
    android::AndroidSide::Install();
    android::DialogQueue::InstallBackKeyStep(runtime);
}

}  // namespace sdk
