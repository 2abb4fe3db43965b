// The catalogue: the records in display order. The app loads it from the
// resources folder at "ModsData/ModsContainer".
//
// The asset lists its records by resource path, and each record is loaded
// on its own the first time the list is asked for: a record that is missing
// or broken is reported with its file and its place in the list and left
// out, and the others still show.
#pragma once

#include "app/catalogue/ModData.h"
#include "engine/core/Event.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

class ModsContainer : public engine::Asset {
public:
    static constexpr const char* kResourcePath = "ModsData/ModsContainer";

    const std::vector<std::shared_ptr<ModData>>& GetModDatas() const;
    void SetModDatas(std::vector<std::shared_ptr<ModData>> records);

    // Raised on the main thread after the shown catalogue was replaced as a
    // whole (a published catalogue arrived): pages that show records
    // rebuild from GetModDatas() in place.
    static engine::Event<>& OnChanged();
    // Raised on the main thread when a row or a page starts showing a
    // record's picture, so that a picture loaded on demand is asked for
    // only once something shows it.
    static engine::Event<const engine::Sprite*>& OnPictureShown();

    void Fields(engine::FieldVisitor& visitor) override;

private:
    std::vector<std::string> _paths;
    mutable std::vector<std::shared_ptr<ModData>> _modsData;
    mutable bool _isResolved = true;
};

}  // namespace app
