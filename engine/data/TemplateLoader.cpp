/*
 * Builds a detached object tree from a JSON document, depth first: a node is created or
 * instantiated from another template, then gets its own keys, its components, their fields and
 * last its children. Fields that cannot be resolved while the tree is partial are put off, and
 * Finish reads those entries again once the tree is complete. Errors are collected so that one run
 * can report many, but a single one means no root is returned. The state shared by these steps
 * lasts for one build, and Finish resets it.
 */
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

// Joins the steps of _path, adding "/" where a step does not start with one: "/roots", "0",
// "children/2" give "/roots/0/children/2". Empty steps, such as the one Build starts with, are
// skipped, and if nothing is left the result is "/".
std::string TemplateLoader::Pointer(std::string_view typeName) const
{
    std::string pointer;
    for (const std::string& step : _path) {
        if (step.empty()) {
            continue;
        }
        pointer += step.front() == '/' ? "" : "/";
        pointer += step;
    }
    if (pointer.empty()) {
        pointer.push_back('/');
    }
    if (!typeName.empty()) {
        pointer += fmt::format(" ({})", typeName);
    }
    return pointer;
}

void TemplateLoader::Error(std::string_view message, std::string_view typeName)
{
    _errors.push_back(fmt::format("{}: {}: {}", _label, Pointer(typeName), message));
}

// Keys are optional, so a missing one returns false silently, while one of the wrong type returns
// false and records an error. After true the caller can use at(key) without a further test.
template <class F>
bool TemplateLoader::Check(const json& node, const char* key, std::string_view what, F&& isOk,
                           std::string_view typeName)
{
    auto it = node.find(key);
    if (it == node.end()) {
        return false;
    }
    if (!isOk(*it)) {
        Error(fmt::format("key \"{}\": expected {}, got {}", key, what, it->type_name()), typeName);
        return false;
    }
    return true;
}

TemplateBuildResult TemplateLoader::Build(json document, std::string defaultName)
{
    _path.assign(1, std::string());
    std::unique_ptr<GameObject> root = CreateNode(document, std::move(defaultName), 1);
    return Finish(std::move(root));
}

// Setting _root to the container beforehand keeps CreateNode from treating the first root as the
// top object. The hook therefore runs once, for the container, and the fields of every root are
// read against the container.
TemplateBuildResult TemplateLoader::BuildRoots(json roots, std::string_view pointer, std::string containerName)
{
    auto container = GameObject::CreateDetached(std::move(containerName));
    if (onRootCreated) {
        onRootCreated(*container);
    }
    _root = container.get();
    _path.assign(1, std::string(pointer));
    CreateChildren(roots, *container, 1, true);
    return Finish(std::move(container));
}

TemplateBuildResult TemplateLoader::Finish(std::unique_ptr<GameObject> root)
{
    // The second reading passes isTreePartial as false because every node now exists. It still
    // uses pointers into the JSON, which Build and BuildRoots keep alive as their by-value
    // parameter until this returns.
    for (const Deferred& deferred : _deferred) {
        ReadEntry(deferred.component, *deferred.entry, deferred.place, deferred.order, false);
    }
    // Deferred entries add their errors late; sorting by order restores reading order, so a
    // deferred entry 0 is reported before an entry 1 that failed at once. The sort is stable to
    // keep several errors of one entry in sequence.
    std::stable_sort(_fieldErrors.begin(), _fieldErrors.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    TemplateBuildResult result;
    result.errors = std::move(_errors);
    for (auto& [order, message] : _fieldErrors) {
        result.errors.push_back(std::move(message));
    }
    if (result.errors.empty()) {
        result.root = std::move(root);
    }
    _root = nullptr;
    _path.clear();
    _entries.clear();
    _deferred.clear();
    _fieldErrors.clear();
    _nextOrder = 0;
    _copies = {};
    return result;
}

// Null means that the node could not be made at all, and an error has then been recorded. Lesser
// faults, such as an unknown key, are recorded too, but building goes on.
std::unique_ptr<GameObject> TemplateLoader::CreateNode(json& node, std::string defaultName, int depth)
{
    const json& view = node;
    if (depth > kMaxDepth) {
        Error(fmt::format("objects nest more than {} levels deep", kMaxDepth));
        return nullptr;
    }
    if (!view.is_object()) {
        Error(fmt::format("expected an object, got {}", view.type_name()));
        return nullptr;
    }
    for (const auto& [key, value] : view.items()) {
        if (std::find(kNodeKeys.begin(), kNodeKeys.end(), key) == kNodeKeys.end()) {
            Error(fmt::format("unknown key \"{}\"", key));
        }
    }
    std::unique_ptr<GameObject> object;
    const bool isInstance = view.contains("template");
    if (isInstance) {
        if (!Check(view, "template", "a resource path string", [](const json& v) { return v.is_string(); })) {
            return nullptr;
        }
        std::string error;
        GameObject* original = _resources.FindTemplate(view.at("template").get_ref<const std::string&>(),
                                                       ResourceCache::TemplateUse::Instance, error);
        if (original == nullptr) {
            Error(error);
            return nullptr;
        }
        object = _copies.InstantiateDetached(*original);
    } else {
        object = GameObject::CreateDetached(std::move(defaultName));
    }
    // The first node made without a container becomes _root. This has to precede ReadEntries,
    // which hands _root to the field reader.
    const bool isTop = _root == nullptr;
    if (isTop) {
        _root = object.get();
    }
    ReadNodeKeys(view, *object);
    const std::size_t firstEntry = _entries.size();
    if (Check(view, "components", "array", [](const json& v) { return v.is_array(); })) {
        AddComponents(view.at("components"), *object, isInstance);
    }
    // The hook runs after the components are added but before this node's fields are read or its
    // listed children are built.
    if (isTop && onRootCreated) {
        onRootCreated(*object);
    }
    const std::size_t deferredBefore = _deferred.size();
    ReadEntries(firstEntry);
    if (Check(view, "children", "array", [](const json& v) { return v.is_array(); })) {
        CreateChildren(node.at("children"), *object, depth + 1, false);
    }
    // Nothing refers to this part of the document any more.
    if (_deferred.size() == deferredBefore) {
        // Deferred entries point into the JSON, so a node is dropped only when neither it nor a
        // descendant deferred anything: 2 entries before and 2 after release it, 3 after keep it.
        node = nullptr;
    }
    return object;
}

// Absent keys leave the object untouched, so an instance keeps what it got from its template
// unless the node overrides it.
void TemplateLoader::ReadNodeKeys(const json& node, GameObject& object)
{
    if (Check(node, "name", "string", [](const json& v) { return v.is_string(); })) {
        object.SetName(node.at("name").get<std::string>());
    }
    if (Check(node, "active", "boolean", [](const json& v) { return v.is_boolean(); })) {
        object.SetActive(node.at("active").get<bool>());
    }
    if (Check(node, "layer", "integer", [](const json& v) { return v.is_number_integer(); })) {
        object.SetLayer(node.at("layer").get<int>());
    }
}

void TemplateLoader::CreateChildren(json& list, GameObject& parent, int depth, bool isRoots)
{
    if (!list.is_array()) {
        Error(fmt::format("expected array, got {}", list.type_name()));
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        _path.push_back(isRoots ? std::to_string(i) : fmt::format("children/{}", i));
        // The child is attached only after its whole subtree is built, so it cannot be reached
        // from _root while its fields are first read. A failed child is left out and its siblings
        // are still built.
        if (auto child = CreateNode(list[i], "GameObject", depth)) {
            GameObject::Adopt(std::move(child), &parent);
        }
        _path.pop_back();
    }
}

void TemplateLoader::AddComponents(const json& list, GameObject& object, bool isOverride)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        _path.push_back(fmt::format("components/{}", i));
        AddComponent(list[i], i, object, isOverride);
        _path.pop_back();
    }
}

// Finds or creates the component and queues its entry without reading the fields, so that all
// components of the object exist before the first field is read.
void TemplateLoader::AddComponent(const json& entry, std::size_t index, GameObject& object, bool isOverride)
{
    if (!entry.is_object()) {
        return Error(fmt::format("expected a component object, got {}", entry.type_name()));
    }
    auto typeKey = entry.find("type");
    if (typeKey == entry.end() || !typeKey->is_string()) {
        return Error("a component needs a \"type\" string");
    }
    const std::string& typeName = typeKey->get_ref<const std::string&>();
    const ComponentType* type = TypeRegistry::FindComponent(typeName);
    if (type == nullptr) {
        return Error(fmt::format("unknown component type \"{}\"", typeName));
    }
    const bool hasEnabled = Check(
        entry, "enabled", "boolean", [](const json& v) { return v.is_boolean(); }, typeName);

    Component* target = nullptr;
    if (type->isInstance(object.GetTransform())) {
        // A transform entry (or one of a base kind of the current transform)
        // fills the transform slot.
        target = &object.GetTransform();
    } else if (isOverride) {
        // An override goes to the first component of exactly this type; a derived type does not
        // match. Two entries of one type in an instance node therefore fill the same component,
        // the later one on top, whereas in a plain node each adds its own.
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
            return Error(fmt::format("component type \"{}\" cannot be created", typeName));
        }
        std::unique_ptr<Component> created = type->create();
        const Transform& current = object.GetTransform();
        // Only a plain Transform may give way to another kind. On refusal the newly created
        // component is destroyed with its unique_ptr.
        if (dynamic_cast<Transform*>(created.get()) != nullptr && typeid(current) != typeid(Transform)) {
            return Error(fmt::format("\"{}\" cannot replace the object's transform \"{}\"", typeName,
                                     TypeRegistry::NameOf(object.GetTransform())));
        }
        target = &object.AddComponent(std::move(created));
    }
    if (hasEnabled) {
        target->SetEnabled(entry.at("enabled").get<bool>());
    }
    // The Ref lets ReadEntry notice a component that a later transform entry replaced. The entry's
    // address is kept, so the JSON must not move or change before it is read.
    _entries.push_back(Entry{Ref<Component>(target), &entry, index, typeName});
}

void TemplateLoader::ReadEntries(std::size_t first)
{
    for (std::size_t i = first; i < _entries.size(); ++i) {
        const Entry& entry = _entries[i];
        const std::size_t order = _nextOrder++;
        _path.push_back(fmt::format("components/{}", entry.index));
        // The place is worked out now because _path will have moved on by the time Finish reads a
        // deferred entry.
        std::string place = Pointer(entry.typeName);
        _path.pop_back();
        if (!ReadEntry(entry.component, *entry.entry, place, order, true)) {
            _deferred.push_back(Deferred{entry.component, entry.entry, std::move(place), order});
        }
    }
    _entries.resize(first);
}

// Returns false only when something is unresolved. The errors of that attempt are dropped, since
// the entry is read again in full and would report them twice. True means done, with or without
// errors.
bool TemplateLoader::ReadEntry(const Ref<Component>& component, const json& entry, const std::string& place,
                               std::size_t order, bool isTreePartial)
{
    Component* target = component.Get();
    if (target == nullptr) {
        _fieldErrors.emplace_back(
            order, fmt::format("{}: {}: this transform entry was replaced by a later transform entry; list one "
                               "transform per object",
                               _label, place));
        return true;
    }
    // "type" and "enabled" were already handled by AddComponent and are not fields of the
    // component.
    JsonReadOptions options{_root, nullptr, &_resources, {"type", "enabled"}};
    options.isTreePartial = isTreePartial;
    JsonFieldReader reader(entry, std::move(options));
    reader.Read(*target);
    if (reader.HasUnresolved()) {
        return false;
    }
    for (const std::string& error : reader.Errors()) {
        _fieldErrors.emplace_back(order, fmt::format("{}: {}: {}", _label, place, error));
    }
    return true;
}

}  // namespace engine
