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
//
// Objects nest at most kMaxDepth levels deep (a deeper node is an error, so
// the recursion stays bounded), and the places kept for messages are one
// short step per node, so memory stays linear in the size of the document.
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
    static constexpr int kMaxDepth = 100;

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
    // A place in the document: an index into _places, whose steps spell its
    // JSON pointer from the top ("/children/0/components/1").
    using Place = std::size_t;
    struct PlaceStep {
        Place parent;
        std::string segment;  // "children/0"; the top's is the pointer it starts at
    };
    struct PendingFields {
        Ref<Component> component;
        const nlohmann::json* entry;
        Place place;
        std::string typeName;
    };

    std::unique_ptr<GameObject> CreateNode(const nlohmann::json& node, Place place, std::string defaultName, int depth);
    void ReadNodeKeys(const nlohmann::json& node, Place place, GameObject& object);
    void CreateChildren(const nlohmann::json& list, Place place, GameObject& parent, int depth);
    void AddComponents(const nlohmann::json& list, Place place, GameObject& object, bool isOverride);
    void AddComponent(const nlohmann::json& entry, Place place, GameObject& object, bool isOverride);
    void ApplyFields(GameObject& root);
    TemplateBuildResult Finish(std::unique_ptr<GameObject> root);
    Place Step(Place parent, std::string segment);
    std::string Pointer(Place place) const;
    void Error(Place place, std::string_view message);
    template <class F>
    bool Check(const nlohmann::json& node, const char* key, Place place, std::string_view what, F&& isOk);

    std::string _label;
    ResourceCache& _resources;
    std::vector<PlaceStep> _places;
    std::vector<PendingFields> _pending;
    std::vector<std::string> _errors;
};

}  // namespace engine
