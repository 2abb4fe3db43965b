// Makes a sprite over a private copy of another sprite's texture, so that
// what one flag does to its picture never shows in another image sharing the
// same file.
#pragma once

#include <memory>

namespace engine {
class Sprite;
}

namespace app {

class SpriteCloner {
public:
    // The same region, pivot and density, no nine-slice borders; null for a
    // null sprite or one without a texture.
    static std::shared_ptr<engine::Sprite> Clone(const std::shared_ptr<engine::Sprite>& sprite);
};

}  // namespace app
