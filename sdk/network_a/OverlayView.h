// What network A draws over the app: a canvas above every page holding the
// full-screen ad (advertiser, picture, tagline, "Test ad" in test mode, a
// countdown until the close button or the reward), the consent form, and the
// banner strip at the bottom. Built from scene objects, so it shows in a
// window and can be found and tapped by scripts in a headless run. Main
// thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "sdk/network_a/PresentationView.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class TextLabel;
class Image;
}  // namespace engine

namespace sdk::network_a {

class OverlayView final : public PresentationView {
public:
    // Names of the overlay's objects, for scripts ("NetworkAOverlay/...").
    static constexpr const char* RootName = "NetworkAOverlay";
    // Above every page canvas of the app.
    static constexpr int SortingOrder = 1000;

    // The banner on the screen: the standard banner size (320 x 50
    // density-independent pixels) at kBannerDensity pixels each, fewer on a
    // screen too narrow for that, so that it is never taller than the
    // 100-pixel strip the app's pages leave free at the bottom.
    static constexpr float kBannerDensity = 2.0f;
    static engine::Vector2 BannerPixels(int screenWidth);
    // The banner's scale on a canvas of `canvasScale` pixels per unit, where
    // it is drawn at kBannerDesign units.
    static constexpr engine::Vector2 kBannerDesign{640.0f, 100.0f};
    static float BannerScale(int screenWidth, float canvasScale);

    OverlayView();
    ~OverlayView() override;

    void SetActions(Actions actions) override { _actions = std::move(actions); }
    void ShowFullScreen(const FullScreenFrame& frame) override;
    void HideFullScreen() override;
    void ShowConsentForm() override;
    void HideConsentForm() override;
    void ShowBanners(const std::vector<BannerFrame>& banners) override;

private:
    void Build();
    engine::GameObject* Root() const;

    Actions _actions;
    engine::Ref<engine::GameObject> _root;
    engine::Ref<engine::GameObject> _fullScreen;
    engine::Ref<engine::GameObject> _closeButton;
    engine::Ref<engine::GameObject> _consentForm;
    engine::Ref<engine::GameObject> _banner;
    engine::Ref<engine::TextLabel> _advertiser;
    engine::Ref<engine::TextLabel> _tagline;
    engine::Ref<engine::TextLabel> _badge;
    engine::Ref<engine::TextLabel> _countdown;
    engine::Ref<engine::Image> _picture;
    engine::Ref<engine::TextLabel> _bannerText;
    engine::Ref<engine::Image> _bannerImage;
    FullScreenFrame _lastFrame;
    bool _hasFrame = false;
};

}  // namespace sdk::network_a
