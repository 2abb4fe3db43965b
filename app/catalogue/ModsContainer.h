// The catalogue: the records in display order. The app loads it from the
// resources folder at "ModsData/ModsContainer": either a catalogue file
// (ModsContainer.shelfcat, see CompactCatalogue), or a list of record
// files (ModsContainer.json, as the package ships).
//
// A list names its records by resource path, and each record is loaded on
// its own the first time the records are asked for: a record that is
// missing or broken is reported with its file and its place in the list and
// left out, and the others still show.
#pragma once

#include "app/catalogue/CompactCatalogue.h"
#include "engine/core/Event.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace app {

class ModsContainer : public engine::Asset {
public:
    static constexpr const char* kResourcePath = "ModsData/ModsContainer";

    // Never null; shared, so that whoever reads the records keeps them
    // while the catalogue is replaced.
    const std::shared_ptr<const CompactCatalogue>& Records() const;
    // Shows these records in place of the current ones, in one step, and
    // gives back the ones replaced (null when they were never read), for the
    // caller to release where it suits.
    std::shared_ptr<const CompactCatalogue> SetRecords(std::shared_ptr<const CompactCatalogue> records);

    // Raised on the main thread after the shown catalogue was replaced as a
    // whole (a published catalogue arrived): pages that show records
    // rebuild from Records() in place.
    static engine::Event<>& OnChanged();
    // Raised on the main thread when a row or a page starts showing a
    // record's picture, so that a picture loaded on demand is asked for
    // only once something shows it.
    static engine::Event<const engine::Sprite*>& OnPictureShown();

    // The loader of catalogue files under the resources.
    static std::shared_ptr<engine::Asset> LoadFile(const std::filesystem::path& file, std::string& error);

    void Fields(engine::FieldVisitor& visitor) override;

private:
    std::vector<std::string> _paths;
    mutable std::shared_ptr<const CompactCatalogue> _records;
};

}  // namespace app
