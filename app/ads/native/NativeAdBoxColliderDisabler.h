// Made beside each view of a native ad slot: while UI elements of the
// overlay layer, under a canvas drawn at the slot's level or above, overlap
// the view, the view's click collider is off, so that taps on an overlay
// (a message box, the share sheet) never count as ad clicks. Overlapping
// overlays are counted; the collider comes back when the last one leaves.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CollisionHandler.h"

#include <cstdint>

namespace app::ads::native {

class NativeAdBoxColliderDisabler final : public engine::Component, public engine::ICollisionHandler {
public:
    engine::Ref<engine::BoxCollider> DependentCollider;

    int CountOfDisablers() const { return _countOfDisablers; }
    // Enables DependentCollider exactly when the count is 0.
    void SetCountOfDisablers(int count);

    bool IsCollidedWithDisabler(const engine::BoxCollider& other) const;
    // The overlay layers: the ads settings' NativeDisablerLayer, or none.
    static std::int32_t DisablerLayerMask();

    void OnCollisionEnter(engine::BoxCollider& other) override;
    void OnCollisionExit(engine::BoxCollider& other) override;

protected:
    void Start() override;

private:
    int _countOfDisablers = 0;
};

// Whether `layer` is one of the layers of `mask`, one bit per layer.
bool IsLayerInMask(std::int32_t mask, int layer);

}  // namespace app::ads::native
