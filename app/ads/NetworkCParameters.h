// Settings of a third network. The data carries them; nothing reads them.
#pragma once

#include "engine/core/Asset.h"

#include <string>

namespace app::ads {

// Keeps an SDK key and four ad-unit identifiers as one data asset. The strings start empty and are
// filled through Fields or the setters, which store what they are given without checking it.
class NetworkCParameters final : public engine::Asset {
public:
    // The getters return references to the stored strings, so a reference held across a setter
    // call shows the new value and must not outlive the object.
    const std::string& SdkKey() const { return _sdkKey; }
    void SetSdkKey(std::string value) { _sdkKey = std::move(value); }
    const std::string& AppOpenAdUnitId() const { return _appOpenAdUnitId; }
    void SetAppOpenAdUnitId(std::string value) { _appOpenAdUnitId = std::move(value); }
    const std::string& BannerAdUnitId() const { return _bannerAdUnitId; }
    void SetBannerAdUnitId(std::string value) { _bannerAdUnitId = std::move(value); }
    const std::string& InterstitialAdUnitId() const { return _interstitialAdUnitId; }
    void SetInterstitialAdUnitId(std::string value) { _interstitialAdUnitId = std::move(value); }
    const std::string& RewardedAdUnitId() const { return _rewardedAdUnitId; }
    void SetRewardedAdUnitId(std::string value) { _rewardedAdUnitId = std::move(value); }

    void Fields(engine::FieldVisitor& visitor) override;

private:
    std::string _sdkKey;
    std::string _appOpenAdUnitId;
    std::string _bannerAdUnitId;
    std::string _interstitialAdUnitId;
    std::string _rewardedAdUnitId;
};

}  // namespace app::ads
