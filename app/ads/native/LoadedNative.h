// One loaded native ad with the loader that produced it (and that raises its
// clicked event).
#pragma once

#include "sdk/network_a/native/NativeAds.h"

#include <memory>

namespace app::ads::native {

struct LoadedNative {
    LoadedNative(std::shared_ptr<sdk::network_a::AdLoader> adLoader, std::shared_ptr<sdk::network_a::NativeAd> nativeAd)
        : AdLoader(std::move(adLoader)), NativeAd(std::move(nativeAd))
    {
    }
    std::shared_ptr<sdk::network_a::AdLoader> AdLoader;
    std::shared_ptr<sdk::network_a::NativeAd> NativeAd;
};

}  // namespace app::ads::native
