// The catalogue: the records in display order. The app loads it from the
// resources folder at "ModsData/ModsContainer".
#pragma once

#include "app/catalogue/ModData.h"

#include <memory>
#include <vector>

namespace app {

class ModsContainer : public engine::Asset {
public:
    static constexpr const char* kResourcePath = "ModsData/ModsContainer";

    const std::vector<std::shared_ptr<ModData>>& GetModDatas() const { return _modsData; }
    void SetModDatas(std::vector<std::shared_ptr<ModData>> records) { _modsData = std::move(records); }

    void Fields(engine::FieldVisitor& visitor) override;

private:
    std::vector<std::shared_ptr<ModData>> _modsData;
};

}  // namespace app
