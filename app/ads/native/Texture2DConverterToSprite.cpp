/*
 * Wraps a texture in a sprite, passing null through as null so that callers need no check of their
 * own.
 */
#include "app/ads/native/Texture2DConverterToSprite.h"

namespace app::ads::native::Texture2DConverterToSprite {

std::shared_ptr<engine::Sprite> Convert(const std::shared_ptr<engine::Texture2D>& texture)
{
    if (texture == nullptr) {
        return nullptr;
    }
    const engine::Rect whole{0.0f, 0.0f, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    // A texture of 300 by 250 pixels spans 3 by 2.5 units.
    return engine::Sprite::Create(texture, whole, {0.5f, 0.5f}, 100.0f);
}

}  // namespace app::ads::native::Texture2DConverterToSprite
