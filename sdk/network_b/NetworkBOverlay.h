// What network B's service draws: a root canvas above every page with its
// full-screen video ad (a violet screen with an amber frame, a progress bar,
// a skip and a close button) and its bottom banner (a violet strip with an
// amber "B" badge). The overlay only shows what it is told and reports the
// viewer's taps; the service decides what they mean.
//
// Objects, for scripts: "NetworkB Overlay/Ad" with "Creative", "Progress",
// "Skip" and "Close"; "NetworkB Overlay/Banner".
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class GameObject;
class Image;
class TextLabel;
}  // namespace engine

namespace sdk::network_b {

enum class BannerPosition;

class NetworkBOverlay : public engine::Component {
public:
    // Drawn above every page (and above a canvas of order 0 to 999).
    static constexpr int kSortingOrder = 1100;

    // The banner on the screen: 420 x 50 density-independent pixels at
    // kBannerDensity pixels each, fewer on a screen too narrow for that, so
    // that it is never taller than the 100-pixel strip the app's pages leave
    // free at the bottom. It is drawn at kBannerDesign units and scaled.
    static constexpr engine::Vector2 kBannerPoints{420.0f, 50.0f};
    static constexpr float kBannerDensity = 2.0f;
    static constexpr engine::Vector2 kBannerDesign{840.0f, 100.0f};
    static engine::Vector2 BannerPixels(int screenWidth);

    // Builds the overlay as a root of the current scene, kept across scenes.
    static NetworkBOverlay& Create();

    struct AdFrame {
        std::string title;
        float progress = 0.0f;  // 0 to 1
        bool canSkip = false;
        bool canClose = false;
    };
    void ShowAd(const AdFrame& frame);
    void HideAd();
    bool IsAdVisible() const;

    void ShowBanner(BannerPosition position, const std::string& text);
    void HideBanner();
    bool IsBannerVisible() const;

    // Taps on the overlay's buttons.
    engine::Event<> OnCreativeClick;
    engine::Event<> OnSkipClick;
    engine::Event<> OnCloseClick;
    engine::Event<> OnBannerClick;
    // Every frame, with the unscaled seconds since the last.
    engine::Event<float> OnFrame;

protected:
    void Update() override;

private:
    void Build();

    engine::Ref<engine::GameObject> _ad;
    engine::Ref<engine::GameObject> _skip;
    engine::Ref<engine::GameObject> _close;
    engine::Ref<engine::Image> _progress;
    engine::Ref<engine::TextLabel> _title;
    engine::Ref<engine::GameObject> _banner;
    engine::Ref<engine::TextLabel> _bannerText;
};

}  // namespace sdk::network_b
