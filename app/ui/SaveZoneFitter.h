// Fits its own rect to the screen's safe area (what notches, rounded corners
// and system bars leave free) and keeps a strip at the bottom of it free for
// the banner. It fits once, when created; the template's offsets still apply.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace app {

class SaveZoneFitter : public engine::Component {
public:
    // The strip the banner takes at the bottom, in screen pixels: the
    // standard 320 x 50 banner at two pixels each, fewer on a screen too
    // narrow for that (as the networks draw their banners), so that the
    // pages and the banner agree on every screen.
    static float BannerStrip(int screenWidth);
    static constexpr float kBannerPoints = 50.0f;
    static constexpr float kBannerWidthPoints = 320.0f;
    static constexpr float kBannerDensity = 2.0f;

    struct Anchors {
        engine::Vector2 min;
        engine::Vector2 max;
    };
    // The anchors for a safe area on a screen of width x height pixels;
    // nothing for an empty screen.
    static bool ComputeAnchors(engine::Rect safeArea, int width, int height, Anchors& out);

protected:
    void Awake() override;
};

}  // namespace app
