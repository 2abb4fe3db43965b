/*
 * Gives TypeRegistry the string names of three component types; the names are written out
 * separately, so renaming a class here does not by itself change them.
 */
#include "engine/localization/LocalizationTypes.h"

#include "engine/data/TypeRegistry.h"
#include "engine/localization/AccessibleName.h"
#include "engine/localization/LocalizedImage.h"
#include "engine/localization/LocalizedText.h"

namespace engine {

void RegisterLocalizationTypes()
{
    TypeRegistry::RegisterComponent<LocalizedText>("LocalizedText");
    TypeRegistry::RegisterComponent<LocalizedImage>("LocalizedImage");
    TypeRegistry::RegisterComponent<AccessibleName>("AccessibleName");
}

}  // namespace engine
