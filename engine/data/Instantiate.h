// Deep copies of object trees: of a template (to put a prefab in the scene)
// or of a live tree. Each component is copied through its field
// declaration; handles that point inside the copied tree are remapped to the
// copies, handles to anything else are kept, and assets are shared.
#pragma once

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

// A detached copy (no scene, no hooks). Templates use it for nested
// template instances.
std::unique_ptr<GameObject> InstantiateDetached(const GameObject& original);

// Detached copies of originals that do not change while it is in use (the
// templates a scene file places many times over): each original's fields
// are written once and every copy reads them from there.
class CopySource {
public:
    // What the copies of one original read: the fields of each component,
    // in the order they are copied, and the assets those name by index.
    struct Written {
        std::vector<nlohmann::json> fields;
        std::vector<std::shared_ptr<Asset>> assets;
    };

    std::unique_ptr<GameObject> InstantiateDetached(const GameObject& original);

private:
    std::unordered_map<std::uint64_t, Written> _written;  // by the original's packed id
};

// Copies `original` and places the copy as the last child of `parent` (a
// root of the runtime's scene when null), keeping the original's local
// placement. The creation hooks of every active copied component have run
// when it returns; inactive parts wake when they are first activated.
GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
// The same, with the copy placed at a world position.
GameObject& Instantiate(const GameObject& original, GameObject* parent, Vector3 worldPosition);

namespace detail {
// Copies the object `original` is on and returns the copy of `original`
// (null if a creation hook destroyed it).
Component* InstantiateComponent(const Component& original, GameObject* parent, const Vector3* worldPosition);
}  // namespace detail

// Copies the object the component is on (with its children) and returns the
// copy's corresponding component.
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& original, GameObject* parent = nullptr)
{
    return dynamic_cast<T*>(detail::InstantiateComponent(original, parent, nullptr));
}

template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& original, GameObject* parent, Vector3 worldPosition)
{
    return dynamic_cast<T*>(detail::InstantiateComponent(original, parent, &worldPosition));
}

}  // namespace engine
