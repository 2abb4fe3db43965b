// The platform services a runtime needs from the service stand-ins.
#pragma once

namespace engine {
class Runtime;
}

namespace sdk {

// The Android side's classes on the bridge and the dialogs' back-key step
// on `runtime`. The host calls it once the runtime exists.
void InstallPlatformServices(engine::Runtime& runtime);

}  // namespace sdk
