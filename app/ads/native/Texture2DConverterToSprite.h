// Turns a native ad's texture into a sprite over the whole texture.
#pragma once

#include "engine/ui/Sprite.h"
#include "engine/ui/Texture2D.h"

#include <memory>

namespace app::ads::native::Texture2DConverterToSprite {

// The whole texture, pivot in the middle, 100 pixels per unit.
std::shared_ptr<engine::Sprite> Convert(const std::shared_ptr<engine::Texture2D>& texture);

}  // namespace app::ads::native::Texture2DConverterToSprite
