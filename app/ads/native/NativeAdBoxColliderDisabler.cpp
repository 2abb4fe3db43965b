/*
 * Turns collisions with UI overlays into a count, and the count into the on or off state of a
 * view's click collider. Enter and exit put the other collider through one test (layer, rect
 * transform, canvas order) before they move the count by one. Both go through SetCountOfDisablers,
 * which keeps count and collider in step.
 */
#include "app/ads/native/NativeAdBoxColliderDisabler.h"

#include "app/ads/AdsController.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace app::ads::native {
namespace {

// The sorting order of the root canvas above `object`, or none.
std::optional<int> RootCanvasOrder(const engine::GameObject& object)
{
    // The search starts at the object itself and the nearest canvas decides; a nested one answers
    // with its root's order.
    for (const engine::GameObject* at = &object; at != nullptr; at = at->Parent()) {
        if (auto* canvas = at->GetComponent<engine::Canvas>()) {
            engine::Canvas* root = canvas->RootCanvas();
            return root != nullptr ? root->SortingOrder() : canvas->SortingOrder();
        }
    }
    return std::nullopt;
}

}  // namespace

bool IsLayerInMask(std::int32_t mask, int layer)
{
    // NOTE: the setting is a mask of layers, one bit each. Comparing the
    // layer number with the mask's value (as a plain number) would only
    // match by accident; the overlay counts when its layer's bit is set.
    if (layer < 0 || layer > 31) {
        // Shifting a 32-bit value by a negative amount or by 32 and more is undefined.
        return false;
    }
    // Unsigned, so that layer 31, the mask's sign bit, works too. Mask 5 has bits 0 and 2: layer 2
    // gives 5 & 4 = 4, a match; layer 1 gives 5 & 2 = 0, none.
    return (static_cast<std::uint32_t>(mask) & (std::uint32_t{1} << layer)) != 0;
}

std::int32_t NativeAdBoxColliderDisabler::DisablerLayerMask()
{
    const AdsController* controller = AdsController::Instance();
    const NetworkAParameters* parameters = controller != nullptr ? controller->NetworkASettings() : nullptr;
    // A mask of 0 matches no layer, so without settings no collision is counted.
    return parameters != nullptr ? parameters->NativeDisablerLayer() : 0;
}

void NativeAdBoxColliderDisabler::SetCountOfDisablers(int count)
{
    _countOfDisablers = count;
    if (engine::BoxCollider* dependent = DependentCollider.Get()) {
        dependent->SetEnabled(count == 0);
    }
}

void NativeAdBoxColliderDisabler::Start()
{
    auto* own = GetGameObject().GetComponent<engine::BoxCollider>();
    engine::BoxCollider* dependent = DependentCollider.Get();
    if (own != nullptr && dependent != nullptr) {
        if (auto* rect = dependent->GetGameObject().GetComponent<engine::RectTransform>()) {
            const engine::Rect box = rect->GetRect();
            own->SetSize({box.width, box.height});
        }
    }
    SetCountOfDisablers(0);
}

bool NativeAdBoxColliderDisabler::IsCollidedWithDisabler(const engine::BoxCollider& other) const
{
    const engine::GameObject& overlay = other.GetGameObject();
    if (!IsLayerInMask(DisablerLayerMask(), overlay.Layer())) {
        return false;
    }
    if (overlay.GetComponent<engine::RectTransform>() == nullptr) {
        return false;
    }
    const engine::BoxCollider* dependent = DependentCollider.Get();
    if (dependent == nullptr) {
        return false;
    }
    const auto overlayOrder = RootCanvasOrder(overlay);
    const auto viewOrder = RootCanvasOrder(dependent->GetGameObject());
    // Equal orders count: overlay 5 against view 5 passes, 4 against 5 does not. A side without a
    // canvas fails the test.
    return overlayOrder && viewOrder && *overlayOrder >= *viewOrder;
}

void NativeAdBoxColliderDisabler::OnCollisionEnter(engine::BoxCollider& other)
{
    if (IsCollidedWithDisabler(other)) {
        SetCountOfDisablers(_countOfDisablers + 1);
    }
}

void NativeAdBoxColliderDisabler::OnCollisionExit(engine::BoxCollider& other)
{
    if (IsCollidedWithDisabler(other)) {
        SetCountOfDisablers(_countOfDisablers - 1);
    }
}

}  // namespace app::ads::native
