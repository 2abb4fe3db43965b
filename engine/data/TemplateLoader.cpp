#include "engine/data/TemplateLoader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Instantiate.h"
#include "engine/data/JsonFieldReader.h"
#include "engine/data/ResourceCache.h"
#include "engine/data/TypeRegistry.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <typeindex>

namespace engine {
namespace {

using nlohmann::json;

constexpr std::array<std::string_view, 6> kNodeKeys = {"name", "active", "layer", "components", "children", "template"};

}  // namespace

TemplateLoader::TemplateLoader(std::string label, ResourceCache& resources)
    : _label(std::move(label)), _resources(resources)
{
}

TemplateLoader::Place TemplateLoader::Step(Place parent, std::string segment)
{
    _places.push_back(PlaceStep{parent, std::move(segment)});
    return _places.size() - 1;
}

std::string TemplateLoader::Pointer(Place place) const
{
    std::vector<const std::string*> segments;
    for (Place at = place;; at = _places[at].parent) {
        segments.push_back(&_places[at].segment);
        if (_places[at].parent == at) {
            break;
        }
    }
    std::string pointer;
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
        if ((*it)->empty()) {
            continue;
        }
        // "(Button)" names the component type of the place before it.
        const char* separator = (*it)->front() == '/' ? "" : (*it)->front() == '(' ? " " : "/";
        pointer += separator + **it;
    }
    return pointer.empty() ? std::string("/") : pointer;
}

void TemplateLoader::Error(Place place, std::string_view message)
{
    _errors.push_back(fmt::format("{}: {}: {}", _label, Pointer(place), message));
}

template <class F>
bool TemplateLoader::Check(const json& node, const char* key, Place pointer, std::string_view what, F&& isOk)
{
    auto it = node.find(key);
    if (it == node.end()) {
        return false;
    }
    if (!isOk(*it)) {
        Error(pointer, fmt::format("key \"{}\": expected {}, got {}", key, what, it->type_name()));
        return false;
    }
    return true;
}

TemplateBuildResult TemplateLoader::Build(const json& document, std::string defaultName)
{
    _places.assign(1, PlaceStep{0, {}});
    std::unique_ptr<GameObject> root = CreateNode(document, 0, std::move(defaultName), 1);
    if (root) {
        ApplyFields(*root);
    }
    return Finish(std::move(root));
}

TemplateBuildResult TemplateLoader::BuildRoots(const json& roots, std::string_view pointer, std::string containerName)
{
    auto container = GameObject::CreateDetached(std::move(containerName));
    if (onRootCreated) {
        onRootCreated(*container);
    }
    _places.assign(1, PlaceStep{0, std::string(pointer)});
    CreateChildren(roots, 0, *container, 1);
    ApplyFields(*container);
    return Finish(std::move(container));
}

TemplateBuildResult TemplateLoader::Finish(std::unique_ptr<GameObject> root)
{
    TemplateBuildResult result;
    result.errors = std::move(_errors);
    if (result.errors.empty()) {
        result.root = std::move(root);
    }
    _pending.clear();
    _places.clear();
    return result;
}

std::unique_ptr<GameObject> TemplateLoader::CreateNode(const json& node, Place pointer, std::string defaultName,
                                                       int depth)
{
    if (depth > kMaxDepth) {
        Error(pointer, fmt::format("objects nest more than {} levels deep", kMaxDepth));
        return nullptr;
    }
    if (!node.is_object()) {
        Error(pointer, fmt::format("expected an object, got {}", node.type_name()));
        return nullptr;
    }
    for (const auto& [key, value] : node.items()) {
        if (std::find(kNodeKeys.begin(), kNodeKeys.end(), key) == kNodeKeys.end()) {
            Error(pointer, fmt::format("unknown key \"{}\"", key));
        }
    }
    std::unique_ptr<GameObject> object;
    const bool isInstance = node.contains("template");
    if (isInstance) {
        if (!Check(node, "template", pointer, "a resource path string", [](const json& v) { return v.is_string(); })) {
            return nullptr;
        }
        std::string error;
        GameObject* original =
            _resources.FindTemplate(node["template"].get<std::string>(), ResourceCache::TemplateUse::Instance, error);
        if (original == nullptr) {
            Error(pointer, error);
            return nullptr;
        }
        object = InstantiateDetached(*original);
    } else {
        object = GameObject::CreateDetached(std::move(defaultName));
    }
    ReadNodeKeys(node, pointer, *object);
    if (Check(node, "components", pointer, "array", [](const json& v) { return v.is_array(); })) {
        AddComponents(node["components"], pointer, *object, isInstance);
    }
    if (pointer == 0 && _places[0].segment.empty() && onRootCreated) {
        onRootCreated(*object);
    }
    if (Check(node, "children", pointer, "array", [](const json& v) { return v.is_array(); })) {
        CreateChildren(node["children"], pointer, *object, depth + 1);
    }
    return object;
}

void TemplateLoader::ReadNodeKeys(const json& node, Place pointer, GameObject& object)
{
    if (Check(node, "name", pointer, "string", [](const json& v) { return v.is_string(); })) {
        object.SetName(node["name"].get<std::string>());
    }
    if (Check(node, "active", pointer, "boolean", [](const json& v) { return v.is_boolean(); })) {
        object.SetActive(node["active"].get<bool>());
    }
    if (Check(node, "layer", pointer, "integer", [](const json& v) { return v.is_number_integer(); })) {
        object.SetLayer(node["layer"].get<int>());
    }
}

void TemplateLoader::CreateChildren(const json& list, Place pointer, GameObject& parent, int depth)
{
    if (!list.is_array()) {
        Error(pointer, fmt::format("expected array, got {}", list.type_name()));
        return;
    }
    const bool isRoots = pointer == 0 && !_places[0].segment.empty();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Place place = Step(pointer, isRoots ? std::to_string(i) : fmt::format("children/{}", i));
        if (auto child = CreateNode(list[i], place, "GameObject", depth)) {
            GameObject::Adopt(std::move(child), &parent);
        }
    }
}

void TemplateLoader::AddComponents(const json& list, Place pointer, GameObject& object, bool isOverride)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        AddComponent(list[i], Step(pointer, fmt::format("components/{}", i)), object, isOverride);
    }
}

void TemplateLoader::AddComponent(const json& entry, Place pointer, GameObject& object, bool isOverride)
{
    if (!entry.is_object()) {
        return Error(pointer, fmt::format("expected a component object, got {}", entry.type_name()));
    }
    auto typeKey = entry.find("type");
    if (typeKey == entry.end() || !typeKey->is_string()) {
        return Error(pointer, "a component needs a \"type\" string");
    }
    const auto typeName = typeKey->get<std::string>();
    const ComponentType* type = TypeRegistry::FindComponent(typeName);
    if (type == nullptr) {
        return Error(pointer, fmt::format("unknown component type \"{}\"", typeName));
    }
    const bool hasEnabled = Check(entry, "enabled", Step(pointer, fmt::format("({})", typeName)), "boolean",
                                  [](const json& v) { return v.is_boolean(); });

    Component* target = nullptr;
    if (type->isInstance(object.GetTransform())) {
        // A transform entry (or one of a base kind of the current transform)
        // fills the transform slot.
        target = &object.GetTransform();
    } else if (isOverride) {
        for (const auto& component : object.Components()) {
            const Component& existing = *component;
            if (std::type_index(typeid(existing)) == type->type) {
                target = component.get();
                break;
            }
        }
    }
    if (target == nullptr) {
        if (!type->create) {
            return Error(pointer, fmt::format("component type \"{}\" cannot be created", typeName));
        }
        std::unique_ptr<Component> created = type->create();
        const Transform& current = object.GetTransform();
        if (dynamic_cast<Transform*>(created.get()) != nullptr && typeid(current) != typeid(Transform)) {
            return Error(pointer, fmt::format("\"{}\" cannot replace the object's transform \"{}\"", typeName,
                                              TypeRegistry::NameOf(object.GetTransform())));
        }
        target = &object.AddComponent(std::move(created));
    }
    if (hasEnabled) {
        target->SetEnabled(entry["enabled"].get<bool>());
    }
    _pending.push_back(PendingFields{Ref<Component>(target), &entry, pointer, typeName});
}

void TemplateLoader::ApplyFields(GameObject& root)
{
    for (const PendingFields& pending : _pending) {
        Component* component = pending.component.Get();
        if (component == nullptr) {
            Error(Step(pending.place, fmt::format("({})", pending.typeName)),
                  "this transform entry was replaced by a later transform entry; list one transform per object");
            continue;
        }
        const std::string place = fmt::format("{} ({})", Pointer(pending.place), pending.typeName);
        JsonFieldReader reader(*pending.entry, JsonReadOptions{&root, nullptr, &_resources, {"type", "enabled"}});
        reader.Read(*component);
        for (const std::string& error : reader.Errors()) {
            _errors.push_back(fmt::format("{}: {}: {}", _label, place, error));
        }
    }
}

}  // namespace engine
