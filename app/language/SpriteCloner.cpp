/*
 * Clones the source texture first and builds the new sprite on that clone, returning null early
 * when there is nothing to copy.
 */
#include "app/language/SpriteCloner.h"

#include "engine/ui/Sprite.h"

namespace app {

std::shared_ptr<engine::Sprite> SpriteCloner::Clone(const std::shared_ptr<engine::Sprite>& sprite)
{
    if (sprite == nullptr || sprite->Texture() == nullptr) {
        return nullptr;
    }
    std::shared_ptr<engine::Texture2D> texture = sprite->Texture()->Clone();
    return engine::Sprite::Create(std::move(texture), sprite->Region(), sprite->Pivot(), sprite->PixelsPerUnit());
}

}  // namespace app
