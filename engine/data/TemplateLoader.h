// Builds a detached object tree from a template document.
//
// A node is {"name": "...", "active": true, "layer": 0, "components": [...],
// "children": [...]}; each component entry is {"type": "<registered name>",
// "enabled": true, <fields>...}. A "Transform" or other transform entry fills
// the object's transform slot (a richer transform replaces the plain one). A
// node may instead be an instance of another template: {"template":
// "Prefabs/UI/Button", "name", "active", "layer", "components": [overrides
// merged into the copy's component of that type, or added], "children":
// [appended]}.
//
// Phases: (1) create every object and component, nested instances
// included; (2) apply the fields of each component entry, resolving handle
// paths against the finished tree, so that a handle may point anywhere in
// it, later siblings included. Activation is the caller's: the tree stays
// detached. Any error leaves the result empty; every error names the file,
// the JSON pointer of the place and what was expected.
#pragma once

#include "engine/core/Object.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class GameObject;
class ResourceCache;

struct TemplateBuildResult {
    std::unique_ptr<GameObject> root;  // null when there were errors
    std::vector<std::string> errors;
};

class TemplateLoader {
public:
    // `label` names the file in messages.
    TemplateLoader(std::string label, ResourceCache& resources);

    // Called with the top object once it and its components exist, before
    // its children and fields, so that templates referring back to this one
    // can be given its root while it loads.
    std::function<void(GameObject&)> onRootCreated;

    // The tree of one template document; a root without "name" gets
    // `defaultName`.
    TemplateBuildResult Build(const nlohmann::json& document, std::string defaultName);
    // The roots of a scene document ({"roots": [...]}) as children of one
    // detached container named `containerName`: handle paths start from the
    // container, so their first name is a root's.
    TemplateBuildResult BuildRoots(const nlohmann::json& roots, std::string_view pointer, std::string containerName);

private:
    struct PendingFields {
        Ref<Component> component;
        const nlohmann::json* entry;
        std::string place;
        std::string typeName;
    };

    std::unique_ptr<GameObject> CreateNode(const nlohmann::json& node, const std::string& pointer,
                                           std::string defaultName);
    void ReadNodeKeys(const nlohmann::json& node, const std::string& pointer, GameObject& object);
    void CreateChildren(const nlohmann::json& list, const std::string& pointer, GameObject& parent);
    void AddComponents(const nlohmann::json& list, const std::string& pointer, GameObject& object, bool isOverride);
    void AddComponent(const nlohmann::json& entry, const std::string& pointer, GameObject& object, bool isOverride);
    void ApplyFields(GameObject& root);
    TemplateBuildResult Finish(std::unique_ptr<GameObject> root);
    void Error(const std::string& pointer, std::string_view message);
    template <class F>
    bool Check(const nlohmann::json& node, const char* key, const std::string& pointer, std::string_view what,
               F&& isOk);

    std::string _label;
    ResourceCache& _resources;
    std::vector<PendingFields> _pending;
    std::vector<std::string> _errors;
};

}  // namespace engine
