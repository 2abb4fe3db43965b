/*
 * Turns a live object tree into nested JSON by walking it depth first. Each object becomes one
 * entry holding its own switches, then its components, then its children's entries. The tree's
 * root is handed down unchanged through the recursion, because every component's writer needs it
 * to express handles as paths. Dumping a scene runs the same walk once per root, so each root
 * starts its own paths.
 */
#include "engine/data/TreeDump.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/JsonFieldWriter.h"
#include "engine/data/TypeRegistry.h"

namespace engine {
namespace {

using nlohmann::json;

json DumpObject(const GameObject& object, const GameObject& root, const DumpOptions& options)
{
    json entry = {{"name", object.Name()},
                  {"activeSelf", object.ActiveSelf()},
                  {"activeInHierarchy", object.ActiveInHierarchy()},
                  {"layer", object.Layer()}};
    json components = json::array();
    for (const auto& owned : object.Components()) {
        Component& component = *owned;
        // Empty for a class that was not registered; the entry then falls back to a name taken
        // from the C++ type.
        const std::string& registered = TypeRegistry::NameOf(component);
        JsonFieldWriter writer(JsonWriteOptions{&root, nullptr, nullptr});
        components.push_back(
            {{"type", registered.empty() ? std::string(detail::TypeNameForRef(typeid(component))) : registered},
             {"enabled", component.IsEnabled()},
             {"fields", writer.Write(component)}});
    }
    entry["components"] = std::move(components);
    json children = json::array();
    for (const auto& child : object.Children()) {
        children.push_back(DumpObject(*child, root, options));
    }
    entry["children"] = std::move(children);
    // Runs last, when the entry already has its components and children, so the callback can read
    // or replace any key. Children get their call before their parent.
    if (options.extra) {
        options.extra(object, entry);
    }
    return entry;
}

}  // namespace

json DumpTree(const GameObject& root, const DumpOptions& options)
{
    return DumpObject(root, root, options);
}

json DumpScene(const Scene& scene, const DumpOptions& options)
{
    json roots = json::array();
    for (const auto& root : scene.Roots()) {
        roots.push_back(DumpTree(*root, options));
    }
    return json{{"name", scene.Name()}, {"roots", std::move(roots)}};
}

}  // namespace engine
