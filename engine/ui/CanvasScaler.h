// Scales a root canvas to the screen from a reference resolution, matching
// the width, the height or a blend of both (logarithmic, so that halving one
// side and doubling the other cancel out at 0.5).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class CanvasScaler : public Component {
public:
    Vector2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vector2 value) { _referenceResolution = value; }
    // 0 matches the width, 1 the height.
    float MatchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float value) { _matchWidthOrHeight = value; }

    // Screen pixels per canvas unit for a screen of the given size.
    float ScaleFactorFor(float screenWidth, float screenHeight) const;

    void Fields(FieldVisitor& visitor) override;

private:
    Vector2 _referenceResolution{1080.0f, 1920.0f};
    float _matchWidthOrHeight = 0.0f;
};

}  // namespace engine
