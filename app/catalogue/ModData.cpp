/*
 * Resolves a catalogue record's texts and id on request, and lists the fields that are read from
 * its asset. The texts are looked up at each call, so they follow a change of locale.
 */
#include "app/catalogue/ModData.h"

#include "engine/core/FieldVisitor.h"

namespace app {

std::string ModData::GetModName() const
{
    return _modName.GetLocalizedString();
}

std::string ModData::GetDescription() const
{
    return _descriptionMod.GetLocalizedString();
}

std::string ModData::Id() const
{
    // An id the record names wins. Otherwise "mods/castle" yields "castle", and a path without a
    // slash is used whole.
    if (!_id.empty()) {
        return _id;
    }
    const std::string& path = ResourcePath();
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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
    visitor.Field("Id", _id);
    visitor.Field("Tags", Tags);
    visitor.Field("Updated", Updated);
    // Both upper bounds are 2^53, up to which a double holds every whole number exactly.
    visitor.Field("Revision", Revision, std::int64_t{1}, std::int64_t{1} << 53);
    visitor.Field("FileUrl", FileUrl);
    visitor.Field("FileSize", FileSize, std::int64_t{0}, std::int64_t{1} << 53);
    visitor.Field("FileSha256", FileSha256);
}

}  // namespace app
