/*
 * Hands the single identifier string to a field visitor as "GameId".
 */
#include "app/ads/VideoAdsParameters.h"

#include "engine/core/FieldVisitor.h"

namespace app::ads {

void VideoAdsParameters::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("GameId", _gameId);
}

}  // namespace app::ads
