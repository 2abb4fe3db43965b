// Names of the component and asset classes that templates, assets, dumps and
// scripts refer to. Registration is explicit: RegisterEngineTypes() here,
// RegisterAppTypes() in the app.
#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

struct ComponentType {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
    // Whether a component is of this type or derives from it.
    std::function<bool(const Component&)> isInstance;
};

struct AssetType {
    std::string name;
    std::type_index type;
    std::function<std::shared_ptr<Asset>()> create;
    std::function<bool(const Asset&)> isInstance;
};

class TypeRegistry {
public:
    template <class T>
    static void RegisterComponent(std::string name)
    {
        static_assert(std::is_base_of_v<Component, T>);
        ComponentType entry{std::move(name), std::type_index(typeid(T)), nullptr,
                            [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }};
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            entry.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        }
        Add(std::move(entry));
    }

    template <class T>
    static void RegisterAsset(std::string name)
    {
        static_assert(std::is_base_of_v<Asset, T>);
        AssetType entry{std::move(name), std::type_index(typeid(T)), nullptr,
                        [](const Asset& a) { return dynamic_cast<const T*>(&a) != nullptr; }};
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            entry.create = [] { return std::shared_ptr<Asset>(std::make_shared<T>()); };
        }
        Add(std::move(entry));
    }

    static const ComponentType* FindComponent(std::string_view name);
    static const ComponentType* FindComponent(std::type_index type);
    static const AssetType* FindAsset(std::string_view name);
    static const AssetType* FindAsset(std::type_index type);
    static std::vector<const ComponentType*> Components();

    // The registered name of the component's own class, or empty.
    static const std::string& NameOf(const Component& component);
    static const std::string& NameOf(const Asset& asset);

    // Forgets every registration (tests).
    static void Clear();

private:
    static void Add(ComponentType entry);
    static void Add(AssetType entry);
};

// Registers the engine's own component and asset classes. Safe to call more
// than once.
void RegisterEngineTypes();

}  // namespace engine
