// Registration of the localization layer's components.
#pragma once

namespace engine {

// Registers LocalizedText and LocalizedImage. Safe to call more than once.
void RegisterLocalizationTypes();

}  // namespace engine
