// Network A's settings: the production identifiers and the native pool's
// size and overlay layer.
#pragma once

#include "app/ads/NetworkAKeys.h"
#include "engine/core/Asset.h"

#include <cstdint>

namespace app::ads {

class NetworkAParameters final : public engine::Asset {
public:
    const NetworkAKeys& Keys() const { return _keys; }
    void SetKeys(NetworkAKeys keys) { _keys = std::move(keys); }
    std::int32_t NativePoolSize() const { return _nativePoolSize; }
    void SetNativePoolSize(std::int32_t size) { _nativePoolSize = size; }
    // A set of physics layers, one bit each.
    std::int32_t NativeDisablerLayer() const { return _nativeDisablerLayer; }
    void SetNativeDisablerLayer(std::int32_t mask) { _nativeDisablerLayer = mask; }

    void Fields(engine::FieldVisitor& visitor) override;

private:
    NetworkAKeys _keys;
    std::int32_t _nativePoolSize = 0;
    std::int32_t _nativeDisablerLayer = 0;
};

}  // namespace app::ads
