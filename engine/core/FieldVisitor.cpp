#include "engine/core/FieldVisitor.h"

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>

#include <cxxabi.h>

namespace engine {

void Asset::Fields(FieldVisitor& /*visitor*/) {}

namespace detail {

std::string_view TypeNameForRef(const std::type_info& type)
{
    // Interned per type so that views stay valid: entries are never removed,
    // so a view outlives the lock. Records are read on workers too.
    static std::mutex mutex;
    static std::map<std::type_index, std::string> names;
    std::lock_guard lock(mutex);
    auto it = names.find(type);
    if (it == names.end()) {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                         std::free);
        std::string name = status == 0 && demangled ? demangled.get() : type.name();
        if (auto pos = name.rfind("::"); pos != std::string::npos) {
            name = name.substr(pos + 2);
        }
        it = names.emplace(type, std::move(name)).first;
    }
    return it->second;
}

GameObject* OwnerOfObject(Object* object)
{
    if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
        return gameObject;
    }
    if (auto* component = dynamic_cast<Component*>(object)) {
        return &component->GetGameObject();
    }
    return nullptr;
}

Object* PickGameObject(GameObject& object)
{
    return &object;
}

}  // namespace detail

}  // namespace engine
