// Network B's settings: the app's identifier at the network.
#pragma once

#include "engine/core/Asset.h"

#include <string>

namespace app::ads {

class VideoAdsParameters final : public engine::Asset {
public:
    const std::string& GameId() const { return _gameId; }
    void SetGameId(std::string id) { _gameId = std::move(id); }

    void Fields(engine::FieldVisitor& visitor) override;

private:
    std::string _gameId;
};

}  // namespace app::ads
