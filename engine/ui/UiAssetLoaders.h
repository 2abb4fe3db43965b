// Loaders that turn files in the resources folder into UI assets: PNG files
// into textures and sprites. Each is a plain function of a file; the
// resource cache calls them by extension once they are registered.
//
// "Name.png" loads as a sprite showing the whole texture. An optional
// "Name.sprite.json" beside it sets the sprite's settings:
//     {"border": [left, bottom, right, top], "pivot": [x, y], "pixelsPerUnit": 100}
// (every key optional; borders in pixels, pivot as a fraction of the image).
// The cache keeps one asset per file: a request for a Texture2D at the same
// path gets the sprite's texture (Sprite::Parts). A settings file has no "type" key,
// so folder listings of assets skip it, but it looks like a template: keep
// sprites out of template folders.
#pragma once

#include "engine/core/Asset.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// The PNG file as a Texture2D.
std::shared_ptr<Asset> LoadTextureFile(const std::filesystem::path& file, std::string& error);
// The PNG file as a Sprite over its whole texture, with the settings of
// "<name>.sprite.json" beside it when there is one.
std::shared_ptr<Asset> LoadSpriteFile(const std::filesystem::path& file, std::string& error);

// Registers the UI's loaders with the resource cache: "png" files load as
// sprites (their texture is the sprite's Texture()). Safe to call again.
void RegisterUiAssetLoaders();

}  // namespace engine
