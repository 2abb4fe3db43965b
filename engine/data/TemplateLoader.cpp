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

std::string Place(const std::string& pointer)
{
    return pointer.empty() ? std::string("/") : pointer;
}

}  // namespace

TemplateLoader::TemplateLoader(std::string label, ResourceCache& resources)
    : _label(std::move(label)), _resources(resources)
{
}

void TemplateLoader::Error(const std::string& pointer, std::string_view message)
{
    _errors.push_back(fmt::format("{}: {}: {}", _label, Place(pointer), message));
}

template <class F>
bool TemplateLoader::Check(const json& node, const char* key, const std::string& pointer, std::string_view what,
                           F&& isOk)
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
    std::unique_ptr<GameObject> root = CreateNode(document, "", std::move(defaultName));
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
    CreateChildren(roots, std::string(pointer), *container);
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
    return result;
}

std::unique_ptr<GameObject> TemplateLoader::CreateNode(const json& node, const std::string& pointer,
                                                       std::string defaultName)
{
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
        AddComponents(node["components"], pointer + "/components", *object, isInstance);
    }
    if (pointer.empty() && onRootCreated) {
        onRootCreated(*object);
    }
    if (Check(node, "children", pointer, "array", [](const json& v) { return v.is_array(); })) {
        CreateChildren(node["children"], pointer + "/children", *object);
    }
    return object;
}

void TemplateLoader::ReadNodeKeys(const json& node, const std::string& pointer, GameObject& object)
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

void TemplateLoader::CreateChildren(const json& list, const std::string& pointer, GameObject& parent)
{
    if (!list.is_array()) {
        Error(pointer, fmt::format("expected array, got {}", list.type_name()));
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (auto child = CreateNode(list[i], fmt::format("{}/{}", pointer, i), "GameObject")) {
            GameObject::Adopt(std::move(child), &parent);
        }
    }
}

void TemplateLoader::AddComponents(const json& list, const std::string& pointer, GameObject& object, bool isOverride)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        AddComponent(list[i], fmt::format("{}/{}", pointer, i), object, isOverride);
    }
}

void TemplateLoader::AddComponent(const json& entry, const std::string& pointer, GameObject& object, bool isOverride)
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
    const bool hasEnabled = Check(entry, "enabled", fmt::format("{} ({})", pointer, typeName), "boolean",
                                  [](const json& v) { return v.is_boolean(); });

    Component* target = nullptr;
    if (type->isInstance(object.GetTransform())) {
        // A transform entry (or one of a base kind of the current transform)
        // fills the transform slot.
        target = &object.GetTransform();
    } else if (isOverride) {
        for (const auto& component : object.Components()) {
            if (std::type_index(typeid(*component)) == type->type) {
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
        if (dynamic_cast<Transform*>(created.get()) != nullptr && typeid(object.GetTransform()) != typeid(Transform)) {
            return Error(pointer, fmt::format("\"{}\" cannot replace the object's transform \"{}\"", typeName,
                                              object.GetTransform().TypeName()));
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
        const std::string place = fmt::format("{} ({})", Place(pending.place), pending.typeName);
        if (component == nullptr) {
            Error(place, "this transform entry was replaced by a later transform entry; list one transform per object");
            continue;
        }
        JsonFieldReader reader(*pending.entry, JsonReadOptions{&root, nullptr, &_resources, {"type", "enabled"}});
        reader.Read(*component);
        for (const std::string& error : reader.Errors()) {
            _errors.push_back(fmt::format("{}: {}: {}", _label, place, error));
        }
    }
}

}  // namespace engine
