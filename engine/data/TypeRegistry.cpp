/*
 * Keeps one process-wide table of component and asset classes, looked up by name or by C++ type.
 * Registration goes through Add, which stores the entry on the heap and indexes it twice; the
 * lookups hand out plain pointers to those stored entries. The pointers hold until Clear, which
 * drops everything at once.
 */
#include "engine/data/TypeRegistry.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <map>
#include <memory>

namespace engine {
namespace {

// The vectors own the entries in registration order; the maps only point at them. Entries sit
// behind unique_ptr so that a growing vector leaves those pointers valid. std::less<> lets the
// name maps be searched with a string_view without building a string.
struct Registry {
    std::vector<std::unique_ptr<ComponentType>> components;
    std::vector<std::unique_ptr<AssetType>> assets;
    std::map<std::string, ComponentType*, std::less<>> componentsByName;
    std::map<std::type_index, ComponentType*> componentsByType;
    std::map<std::string, AssetType*, std::less<>> assetsByName;
    std::map<std::type_index, AssetType*> assetsByType;
};

Registry& GetRegistry()
{
    // Built on first use, so registration works however early it is called.
    static Registry registry;
    return registry;
}

// NameOf returns a reference, so its "not found" answer needs a string that outlives the call.
const std::string kEmpty;

}  // namespace

void TypeRegistry::Add(ComponentType entry)
{
    Registry& r = GetRegistry();
    // The first registration of a name wins and a repeat is dropped, which is what makes repeated
    // registration harmless.
    if (r.componentsByName.contains(entry.name)) {
        return;
    }
    auto owned = std::make_unique<ComponentType>(std::move(entry));
    r.componentsByName[owned->name] = owned.get();
    // emplace keeps an existing entry: a class registered under two names is found by both, but
    // NameOf gives the first.
    r.componentsByType.emplace(owned->type, owned.get());
    r.components.push_back(std::move(owned));
}

void TypeRegistry::Add(AssetType entry)
{
    Registry& r = GetRegistry();
    if (r.assetsByName.contains(entry.name)) {
        return;
    }
    auto owned = std::make_unique<AssetType>(std::move(entry));
    r.assetsByName[owned->name] = owned.get();
    r.assetsByType.emplace(owned->type, owned.get());
    r.assets.push_back(std::move(owned));
}

const ComponentType* TypeRegistry::FindComponent(std::string_view name)
{
    const Registry& r = GetRegistry();
    auto it = r.componentsByName.find(name);
    return it != r.componentsByName.end() ? it->second : nullptr;
}

const ComponentType* TypeRegistry::FindComponent(std::type_index type)
{
    const Registry& r = GetRegistry();
    auto it = r.componentsByType.find(type);
    return it != r.componentsByType.end() ? it->second : nullptr;
}

const AssetType* TypeRegistry::FindAsset(std::string_view name)
{
    const Registry& r = GetRegistry();
    auto it = r.assetsByName.find(name);
    return it != r.assetsByName.end() ? it->second : nullptr;
}

const AssetType* TypeRegistry::FindAsset(std::type_index type)
{
    const Registry& r = GetRegistry();
    auto it = r.assetsByType.find(type);
    return it != r.assetsByType.end() ? it->second : nullptr;
}

std::vector<const ComponentType*> TypeRegistry::Components()
{
    std::vector<const ComponentType*> result;
    for (const auto& entry : GetRegistry().components) {
        result.push_back(entry.get());
    }
    return result;
}

const std::string& TypeRegistry::NameOf(const Component& component)
{
    // typeid looks at the object's real class and the match is exact: an unregistered subclass of
    // a registered class yields the empty name, not its base's.
    const ComponentType* type = FindComponent(std::type_index(typeid(component)));
    return type != nullptr ? type->name : kEmpty;
}

const std::string& TypeRegistry::NameOf(const Asset& asset)
{
    const AssetType* type = FindAsset(std::type_index(typeid(asset)));
    return type != nullptr ? type->name : kEmpty;
}

void TypeRegistry::Clear()
{
    Registry& r = GetRegistry();
    // Destroys every entry, so pointers from the Find methods and names from NameOf must not be
    // kept across this call.
    r = Registry{};
}

void RegisterEngineTypes()
{
    TypeRegistry::RegisterComponent<Transform>("Transform");
}

}  // namespace engine
