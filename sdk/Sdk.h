// Registration of the service stand-ins' types, and the platform services
// a runtime needs from them.
#pragma once

namespace engine {
class Runtime;
}

namespace sdk {

void RegisterSdkTypes();

// The Android side's classes on the bridge and the dialogs' back-key step
// on `runtime`. The host calls it once the runtime exists.
void InstallPlatformServices(engine::Runtime& runtime);

}  // namespace sdk
