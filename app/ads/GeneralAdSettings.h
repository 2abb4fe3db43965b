// The app's advertising settings: test mode, the cool-down between
// full-screen ads, and each network's settings. A data asset
// ("Ads/GeneralAdSettings" under the resources folder) that is read once and
// never written at run time.
#pragma once

#include "app/ads/NetworkAParameters.h"
#include "app/ads/NetworkCParameters.h"
#include "app/ads/VideoAdsParameters.h"
#include "engine/core/Asset.h"

#include <memory>
#include <string>
#include <string_view>

namespace app::ads {

class GeneralAdSettings final : public engine::Asset {
public:
    static constexpr std::string_view DefaultPath = "Ads/GeneralAdSettings";

    bool IsTestAds() const { return _isTestAds; }
    void SetIsTestAds(bool value) { _isTestAds = value; }
    // The app is directed at children: every request says so, and no
    // app-open ad is loaded or shown.
    bool IsChildDirected() const { return _isChildDirected; }
    void SetIsChildDirected(bool value) { _isChildDirected = value; }
    // Seconds.
    float AdCoolDown() const { return _adCoolDown; }
    void SetAdCoolDown(float seconds) { _adCoolDown = seconds; }
    const std::shared_ptr<NetworkCParameters>& NetworkCSettings() const { return _networkCSettings; }
    void SetNetworkCSettings(std::shared_ptr<NetworkCParameters> value) { _networkCSettings = std::move(value); }
    const std::shared_ptr<NetworkAParameters>& NetworkASettings() const { return _networkASettings; }
    void SetNetworkASettings(std::shared_ptr<NetworkAParameters> value) { _networkASettings = std::move(value); }
    const std::shared_ptr<VideoAdsParameters>& VideoAdsSettings() const { return _videoAdsSettings; }
    void SetVideoAdsSettings(std::shared_ptr<VideoAdsParameters> value) { _videoAdsSettings = std::move(value); }

    void Fields(engine::FieldVisitor& visitor) override;

    // What is wrong with loaded values, naming the file and the field; empty
    // when they are usable.
    std::string Check() const;

    struct LoadResult {
        std::shared_ptr<GeneralAdSettings> settings;
        std::string error;
    };
    // Loads and checks the settings through the current resource cache.
    static LoadResult Load(std::string_view path = DefaultPath);

private:
    bool _isTestAds = false;
    bool _isChildDirected = false;
    float _adCoolDown = 5.0f;
    std::shared_ptr<NetworkCParameters> _networkCSettings;
    std::shared_ptr<NetworkAParameters> _networkASettings;
    std::shared_ptr<VideoAdsParameters> _videoAdsSettings;
};

}  // namespace app::ads
