// Loaders that turn files in the resources folder into UI assets: PNG files
// into textures and sprites. Each is a plain function of a file; the
// resource cache calls them by extension once they are registered.
//
// "Name.png" loads as a sprite showing the whole texture. An optional
// "Name.sprite.json" beside it sets the sprite's settings:
//     {"border": [left, bottom, right, top], "pivot": [x, y], "pixelsPerUnit": 100}
// (every key optional; borders in pixels, pivot as a fraction of the image).
#pragma once

#include "engine/data/Asset.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// Makes an asset from a file; null with `error` set (a reason, without the
// file name) when it cannot.
using UiAssetLoader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, std::string& error)>;

// The PNG file as a Texture2D.
std::shared_ptr<Asset> LoadTextureFile(const std::filesystem::path& file, std::string& error);
// The PNG file as a Sprite over its whole texture, with the settings of
// "<name>.sprite.json" beside it when there is one.
std::shared_ptr<Asset> LoadSpriteFile(const std::filesystem::path& file, std::string& error);

// FIXME: the resource cache is not part of the engine yet. Until it is,
// loaders are handed to this hook, which the host (or the cache, once it
// exists) sets; RegisterUiAssetLoaders() then becomes one call to the
// cache's per-extension registration.
using ResourceLoaderRegistrationHook = std::function<void(std::string extension, UiAssetLoader loader)>;
void SetResourceLoaderRegistrationHook(ResourceLoaderRegistrationHook hook);

// Registers the UI's loaders by extension ("png" -> sprite). Does nothing
// until the registration hook is set.
void RegisterUiAssetLoaders();

}  // namespace engine
