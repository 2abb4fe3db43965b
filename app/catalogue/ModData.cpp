#include "app/catalogue/ModData.h"

#include "engine/data/FieldVisitor.h"

namespace app {

std::string ModData::GetModName() const
{
    return _modName.GetLocalizedString();
}

std::string ModData::GetDescription() const
{
    return _descriptionMod.GetLocalizedString();
}

void ModData::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("_modName", _modName);
    visitor.Field("_descriptionMod", _descriptionMod);
    visitor.Field("ModPath", _modPath);
    visitor.Field("IsShowRewardAdAfterOpenMod", _isShowRewardAdAfterOpenMod);
    visitor.Field("Version", Version);
    visitor.Field("Icon", Icon);
    visitor.Field("Screenshots", Screenshots);
    visitor.Field("Kind", Kind);
}

}  // namespace app
