// Registers the UI's per-frame work with a runtime and the UI component
// types with the type registry.
#pragma once

namespace engine {

class Runtime;

// Root canvases follow the screen, then dirty layouts are rebuilt, at the
// end of every frame before anything is drawn; Escape in a focused text
// field blurs it before anything reads the back key. Also installs the collider
// overlap pass (after Update).
void InstallUiSystems(Runtime& runtime);
void RegisterUiTypes();

}  // namespace engine
