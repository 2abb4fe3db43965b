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
// Phases: (1) create each object and its components, nested instances
// included, and read the fields of its component entries; (2) once the tree
// is whole, read again the entries whose handles pointed at objects not made
// yet (later siblings, the object's own children) or at a template, so that a
// handle may point anywhere in the tree. A handle that resolves in phase one
// finds what it would find in the whole tree: objects are made in document
// order, and a path takes the first child of each name. Activation is the
// caller's: the tree stays detached. Any error leaves the result empty; every
// error names the file, the JSON pointer of the place and what was expected.
//
// The loader owns the document and frees each node as soon as its objects are
// made and read, so that a large scene does not hold its whole parsed file
// beside the objects built from it.
//
// Objects nest at most kMaxDepth levels deep (a deeper node is an error, so
// the recursion stays bounded).
#pragma once

#include "engine/core/Object.h"
#include "engine/data/Instantiate.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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
    // its fields and children, so that templates referring back to this one
    // can be given its root while it loads.
    std::function<void(GameObject&)> onRootCreated;

    // The tree of one template document; a root without "name" gets
    // `defaultName`.
    TemplateBuildResult Build(nlohmann::json document, std::string defaultName);
    // The roots of a scene document ({"roots": [...]}) as children of one
    // detached container named `containerName`: handle paths start from the
    // container, so their first name is a root's.
    TemplateBuildResult BuildRoots(nlohmann::json roots, std::string_view pointer, std::string containerName);

private:
    // A component entry of the object being made, read once all of the
    // object's components exist.
    struct Entry {
        Ref<Component> component;
        const nlohmann::json* entry;
        std::size_t index;          // in the object's "components"
        std::string_view typeName;  // the entry's own "type"
    };
    // An entry to read again once the tree is whole.
    struct Deferred {
        Ref<Component> component;
        const nlohmann::json* entry;
        std::string place;  // "/children/0/components/1 (ScrollRect)"
        std::size_t order;
    };

    std::unique_ptr<GameObject> CreateNode(nlohmann::json& node, std::string defaultName, int depth);
    void ReadNodeKeys(const nlohmann::json& node, GameObject& object);
    void CreateChildren(nlohmann::json& list, GameObject& parent, int depth, bool isRoots);
    void AddComponents(const nlohmann::json& list, GameObject& object, bool isOverride);
    void AddComponent(const nlohmann::json& entry, std::size_t index, GameObject& object, bool isOverride);
    // Reads the entries from `first` on and drops them from _entries.
    void ReadEntries(std::size_t first);
    // False when a handle was left for the whole tree (`isTreePartial`).
    bool ReadEntry(const Ref<Component>& component, const nlohmann::json& entry, const std::string& place,
                   std::size_t order, bool isTreePartial);
    TemplateBuildResult Finish(std::unique_ptr<GameObject> root);
    // The JSON pointer of the current place, with the component type of an
    // entry after it: "/children/0/components/1 (Button)".
    std::string Pointer(std::string_view typeName = {}) const;
    void Error(std::string_view message, std::string_view typeName = {});
    template <class F>
    bool Check(const nlohmann::json& node, const char* key, std::string_view what, F&& isOk,
               std::string_view typeName = {});

    std::string _label;
    ResourceCache& _resources;
    // Handle paths resolve from here: the template's root, or the container
    // of a scene's roots.
    GameObject* _root = nullptr;
    // The steps of the current place from the top ("children/0",
    // "components/1"); the top's is the pointer it starts at.
    std::vector<std::string> _path;
    std::vector<Entry> _entries;
    std::vector<Deferred> _deferred;
    std::size_t _nextOrder = 0;
    std::vector<std::string> _errors;
    // Field errors by the order of their entries in the document, which is
    // the order they are reported in after the structure's errors.
    std::vector<std::pair<std::size_t, std::string>> _fieldErrors;
    // The templates placed here, each written once however often it is
    // placed: nothing changes them while the tree is built.
    CopySource _copies;
};

}  // namespace engine
