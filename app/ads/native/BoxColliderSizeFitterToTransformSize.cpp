/*
 * Gives the object's box collider the width and height of its rectangle, and does nothing if
 * either component is absent.
 */
#include "app/ads/native/BoxColliderSizeFitterToTransformSize.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/RectTransform.h"

namespace app::ads::native {

void BoxColliderSizeFitterToTransformSize::Start()
{
    auto* collider = GetGameObject().GetComponent<engine::BoxCollider>();
    auto* rect = GetGameObject().GetComponent<engine::RectTransform>();
    if (collider != nullptr && rect != nullptr) {
        // Measured in Start only, so this code does not follow later resizing.
        const engine::Rect box = rect->GetRect();
        collider->SetSize({box.width, box.height});
    }
}

}  // namespace app::ads::native
