/*
 * Sets the anchors of its own rect once, in Awake, to the safe area less a strip for the banner.
 * ComputeAnchors does the arithmetic from plain numbers, without reading the screen itself.
 */
#include "app/ui/SaveZoneFitter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

#include <algorithm>

namespace app {

float SaveZoneFitter::BannerStrip(int screenWidth)
{
    // A width of 1080 gives min(2, 3.375) = 2, a strip of 100 pixels; 480 gives 1.5 and 75. Widths
    // below 1 count as 1.
    const float density = std::min(kBannerDensity, static_cast<float>(std::max(screenWidth, 1)) / kBannerWidthPoints);
    return kBannerPoints * density;
}

bool SaveZoneFitter::ComputeAnchors(engine::Rect safeArea, int width, int height, Anchors& out)
{
    // `out` stays untouched on failure, so callers must test the result.
    if (width <= 0 || height <= 0) {
        return false;
    }
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    out.min = {safeArea.x / w, (safeArea.y + BannerStrip(width)) / h};
    out.max = {(safeArea.x + safeArea.width) / w, (safeArea.y + safeArea.height) / h};
    return true;
}

void SaveZoneFitter::Awake()
{
    auto* rect = GetGameObject().GetComponent<engine::RectTransform>();
    if (rect == nullptr) {
        engine::Log::ErrorFormat("SaveZoneFitter on '{}' needs a rect transform", Name());
        return;
    }
    Anchors anchors;
    if (!ComputeAnchors(engine::Screen::SafeArea(), engine::Screen::Width(), engine::Screen::Height(), anchors)) {
        engine::Log::ErrorFormat("SaveZoneFitter on '{}': the screen has no size", Name());
        return;
    }
    rect->SetAnchorMin(anchors.min);
    rect->SetAnchorMax(anchors.max);
}

}  // namespace app
