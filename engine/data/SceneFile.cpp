/*
 * Turns a JSON scene document into live objects. Both entry points take the current cache, work
 * out a file, a label for messages and a default root name, and hand these to one shared builder.
 * That builder makes the whole tree detached and places the roots only afterwards, so a document
 * with errors places nothing.
 */
#include "engine/data/SceneFile.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ResourceCache.h"
#include "engine/data/TemplateLoader.h"
#include "engine/platform/JsonFile.h"

#include <fmt/format.h>

namespace engine {
namespace {

std::vector<GameObject*> LoadScene(const std::filesystem::path& file, const std::string& label, std::string defaultName,
                                   ResourceCache& resources)
{
    JsonFileResult parsed = ReadJsonFile(file, label);
    if (!parsed.value) {
        Log::Error(parsed.error);
        return {};
    }
    nlohmann::json& document = *parsed.value;
    TemplateLoader loader(label, resources);
    const bool hasRoots = document.is_object() && document.contains("roots");
    // The object may hold nothing beside "roots": {"roots": [], "name": "x"} has size 2 and is
    // refused.
    if (hasRoots && document.size() != 1) {
        Log::ErrorFormat("{}: /: a scene with \"roots\" has no other keys", label);
        return {};
    }
    TemplateBuildResult result = hasRoots ? loader.BuildRoots(std::move(document["roots"]), "/roots", "Scene")
                                          : loader.Build(std::move(document), std::move(defaultName));
    for (const std::string& message : result.errors) {
        Log::Error(message);
    }
    if (!result.root) {
        return {};
    }
    std::vector<GameObject*> placed;
    if (!hasRoots) {
        placed.push_back(&GameObject::Adopt(std::move(result.root), nullptr));
        return placed;
    }
    // Each root moves from the container to the scene; moving it runs its
    // creation hooks.
    std::vector<Ref<GameObject>> roots;
    // Moving a root changes the container's child list, so the roots are gathered first. Holding
    // them as Ref lets the next loop skip one that is gone by its turn, for instance destroyed by
    // an earlier root's hook.
    for (const auto& child : result.root->Children()) {
        roots.emplace_back(child.get());
    }
    for (const Ref<GameObject>& root : roots) {
        if (GameObject* object = root.Get()) {
            object->SetParent(nullptr);
            placed.push_back(object);
        }
    }
    return placed;
}

}  // namespace

std::vector<GameObject*> LoadSceneFile(std::string_view path)
{
    ResourceCache* resources = ResourceCache::Current();
    if (resources == nullptr) {
        Log::ErrorFormat("LoadSceneFile: no resource cache is set up to load \"{}\" from", path);
        return {};
    }
    std::string error;
    std::optional<std::string> file = resources->ResolveFile(path, {"json"}, error);
    if (!file) {
        Log::ErrorFormat("LoadSceneFile: {}", error);
        return {};
    }
    // Without a "/", rfind gives npos and npos + 1 wraps to 0, so "Main" stays whole, while
    // "Scenes/Main" gives "Main".
    return LoadScene(resources->Root() / *file, resources->Label(*file), std::string(path.substr(path.rfind('/') + 1)),
                     *resources);
}

std::vector<GameObject*> LoadSceneFileAt(const std::filesystem::path& file)
{
    ResourceCache* resources = ResourceCache::Current();
    if (resources == nullptr) {
        Log::ErrorFormat("LoadSceneFileAt: no resource cache is set up to load \"{}\" with", file.string());
        return {};
    }
    return LoadScene(file, file.string(), file.stem().string(), *resources);
}

}  // namespace engine
