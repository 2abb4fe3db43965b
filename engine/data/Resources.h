// The static facade over the current ResourceCache, for component code:
//     GameObject* button = Resources::Load<GameObject>("Prefabs/UI/Button");
//     std::vector<BasePage*> pages = Resources::LoadAll<BasePage>("Prefabs/UI/Pages");
//     std::shared_ptr<ModsContainer> mods = Resources::Load<ModsContainer>("ModsData/ModsContainer");
//
// It is bound to whichever cache is current (see ResourceCache.h): the host
// creates one on content/Resources at start-up, a test one on its temporary
// folder. Without a current cache every load fails with one error line.
//
// What T may be:
//   - GameObject: a template's detached root (GameObject*, owned by the
//     cache; keep a Ref across frames, and Instantiate it to use it);
//   - a component type: that component on a template's root (T*); LoadAll
//     keeps the templates of the folder whose root carries one;
//   - an Asset subclass: a shared asset (std::shared_ptr<T>), from a data
//     asset JSON file {"type": "ModData", ...fields} or a registered loader.
// LoadAll lists the folder itself (not its subfolders) in the byte order of
// the file names. Loads are cached: the same path gives the same object.
#pragma once

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/data/ResourceCache.h"

#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Resources {
public:
    template <class T>
    static auto Load(std::string_view path)
    {
        if constexpr (std::is_same_v<T, GameObject>) {
            return LoadTemplate(path);
        } else if constexpr (std::is_base_of_v<Component, T>) {
            GameObject* root = LoadTemplate(path);
            T* component = root != nullptr ? root->GetComponent<T>() : nullptr;
            if (root != nullptr && component == nullptr) {
                MissingComponent(path, detail::TypeNameForRef(typeid(T)));
            }
            return component;
        } else {
            static_assert(std::is_base_of_v<Asset, T>, "Resources load templates, components and assets");
            ResourceCache* cache = Require(path);
            std::shared_ptr<Asset> asset =
                cache != nullptr ? cache->LoadAsset(path, &IsA<T>, detail::TypeNameForRef(typeid(T))) : nullptr;
            return std::static_pointer_cast<T>(asset);
        }
    }

    template <class T>
    static auto LoadAll(std::string_view folder)
    {
        ResourceCache* cache = Require(folder);
        if constexpr (std::is_same_v<T, GameObject>) {
            return cache != nullptr ? cache->LoadTemplates(folder) : std::vector<GameObject*>{};
        } else if constexpr (std::is_base_of_v<Component, T>) {
            std::vector<T*> components;
            if (cache != nullptr) {
                for (GameObject* root : cache->LoadTemplates(folder)) {
                    if (T* component = root->GetComponent<T>()) {
                        components.push_back(component);
                    }
                }
            }
            return components;
        } else {
            static_assert(std::is_base_of_v<Asset, T>, "Resources load templates, components and assets");
            std::vector<std::shared_ptr<T>> assets;
            if (cache != nullptr) {
                for (auto& asset : cache->LoadAssets(folder, &IsA<T>)) {
                    assets.push_back(std::static_pointer_cast<T>(asset));
                }
            }
            return assets;
        }
    }

    // Lets later code load more kinds of asset: textures from ".png", clips
    // from ".wav" / ".ogg", fonts from ".ttf".
    static void RegisterLoader(std::string extension, AssetLoader loader)
    {
        ResourceCache::RegisterLoader(std::move(extension), std::move(loader));
    }

    // The current cache, or null.
    static ResourceCache* Cache() { return ResourceCache::Current(); }

private:
    // Not `Load<GameObject>`: a function with a deduced return type cannot be
    // called from inside its own definition.
    static GameObject* LoadTemplate(std::string_view path)
    {
        ResourceCache* cache = Require(path);
        return cache != nullptr ? cache->LoadTemplate(path) : nullptr;
    }
    template <class T>
    static bool IsA(const Asset* asset)
    {
        return dynamic_cast<const T*>(asset) != nullptr;
    }
    static ResourceCache* Require(std::string_view path);
    static void MissingComponent(std::string_view path, std::string_view typeName);
};

}  // namespace engine
