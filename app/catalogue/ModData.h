// One catalogue record: the mod's localized name and description, its icon
// and screenshots, the host-game versions it supports, and what delivery
// needs - the file key and whether a rewarded ad comes first. Data assets
// ({"type": "ModData", ...}) under the resources folder.
#pragma once

#include "app/catalogue/ManualType.h"
#include "engine/core/Asset.h"
#include "engine/localization/LocalizedString.h"
#include "engine/ui/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace app {

class ModData : public engine::Asset {
public:
    // The name and the description for the locale selected now.
    std::string GetModName() const;
    std::string GetDescription() const;
    const engine::LocalizedString& ModName() const { return _modName; }
    void SetModName(engine::LocalizedString name) { _modName = std::move(name); }
    const engine::LocalizedString& Description() const { return _descriptionMod; }
    void SetDescription(engine::LocalizedString description) { _descriptionMod = std::move(description); }

    // The file key: a relative path naming the mod's file in the package's
    // streaming assets and in the save folder.
    const std::string& ModPath() const { return _modPath; }
    void SetModPath(std::string path) { _modPath = std::move(path); }
    bool IsShowRewardAdAfterOpenMod() const { return _isShowRewardAdAfterOpenMod; }
    void SetIsShowRewardAdAfterOpenMod(bool value) { _isShowRewardAdAfterOpenMod = value; }

    // Supported versions, separated by commas; empty when none are named.
    std::string Version;
    std::shared_ptr<engine::Sprite> Icon;
    // In carousel order; may be empty.
    std::vector<std::shared_ptr<engine::Sprite>> Screenshots;
    // Which manual the mod's page offers; 0 offers none.
    ManualType Kind = ManualType::Mods;

    // The record's stable id: the same across catalogue versions, the key
    // under which favourites and installed files are remembered. Records
    // that name none take the last part of their resource path.
    std::string Id() const;
    void SetId(std::string id) { _id = std::move(id); }
    // Words a search also matches, in no particular language.
    std::vector<std::string> Tags;
    // When the record last changed, in UTC as "YYYY-MM-DD" (or a full
    // ISO 8601 time); empty when unknown.
    std::string Updated;
    // The record's own revision: grows whenever its file changes.
    std::int64_t Revision = 1;
    // Where the mod's file comes from when it is not in the package: an
    // address relative to the catalogue it came from, or absolute. Empty:
    // the file is the package's, under ModPath.
    std::string FileUrl;
    // The file's size in bytes and its SHA-256 (lowercase hex), when the
    // record names them; 0 and empty when unknown.
    std::int64_t FileSize = 0;
    std::string FileSha256;
    // The address of the published catalogue the record was read from
    // (its entry file), against which a relative FileUrl resolves; empty
    // for the package's records. Set by whoever shows the record, never
    // read from the record's own data.
    std::string CatalogueUrl;

    void Fields(engine::FieldVisitor& visitor) override;

private:
    engine::LocalizedString _modName;
    engine::LocalizedString _descriptionMod;
    std::string _modPath;
    bool _isShowRewardAdAfterOpenMod = false;
    std::string _id;
};

}  // namespace app
