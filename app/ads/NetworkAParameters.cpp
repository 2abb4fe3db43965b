/*
 * Hands the identifiers, the pool size and the layer mask to a field visitor.
 */
#include "app/ads/NetworkAParameters.h"

namespace app::ads {

void NetworkAParameters::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("Keys", _keys);
    visitor.Field("NativePoolSize", _nativePoolSize);
    visitor.Field("NativeDisablerLayer", _nativeDisablerLayer);
}

}  // namespace app::ads
