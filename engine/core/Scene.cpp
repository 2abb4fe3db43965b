/*
 * Owns the root objects, finds objects by path and controls when they are destroyed. QueueDestroy
 * only records weak handles; FlushDestroyed later resolves them and hands the survivors to
 * Lifecycle::DestroyNow. Shutdown skips the queue and destroys the roots directly.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/MainThread.h"

namespace engine {

Scene::Scene(std::string name) : _name(std::move(name)) {}

Scene::~Scene()
{
    Shutdown();
}

void Scene::Shutdown()
{
    _isShuttingDown = true;
    // Last root first, so that later objects, which may depend on earlier
    // ones, go first.
    while (!_roots.empty()) {
        GameObject& root = *_roots.back();
        const std::size_t before = _roots.size();
        Lifecycle::DestroyNow(root);
        // A root that DestroyNow leaves in the list has to be removed here, or the loop would pick
        // it again for ever.
        if (_roots.size() == before) {
            _roots.pop_back();  // already mid-destruction elsewhere
        }
    }
}

GameObject* Scene::Root(std::size_t index) const
{
    return index < _roots.size() ? _roots[index].get() : nullptr;
}

GameObject* Scene::Find(std::string_view path) const
{
    const auto slash = path.find('/');
    // Without a slash the count is npos and the whole path is the root name; "Menu/Title" splits
    // into "Menu" and "Title".
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& root : _roots) {
        if (root->Name() == rootName) {
            if (slash == std::string_view::npos) {
                return root.get();
            }
            // A failed search goes on to the next root of the same name, so an earlier "Menu"
            // without a "Title" does not hide a later one.
            if (GameObject* found = root->Find(path.substr(slash + 1))) {
                return found;
            }
        }
    }
    return nullptr;
}

namespace {
void Collect(GameObject& object, std::vector<GameObject*>& out)
{
    out.push_back(&object);
    for (const auto& child : object.Children()) {
        Collect(*child, out);
    }
}
}  // namespace

std::vector<GameObject*> Scene::AllObjects() const
{
    std::vector<GameObject*> result;
    for (const auto& root : _roots) {
        Collect(*root, result);
    }
    return result;
}

void Scene::KeepAcrossScenes(GameObject& object)
{
    // DestroyUnkept tests the flag on roots only, so it would have no effect on a child.
    if (object.Parent() != nullptr) {
        object.SetParent(nullptr);
    }
    object._isKeptAcrossScenes = true;
}

void Scene::DestroyUnkept()
{
    for (const auto& root : _roots) {
        if (!root->_isKeptAcrossScenes) {
            // Relies on Destroy being deferred: removing a root here would invalidate the
            // iteration over _roots.
            Destroy(*root);
        }
    }
}

void Scene::QueueDestroy(GameObject& object)
{
    _destroyObjects.emplace_back(&object);
}
void Scene::QueueDestroy(Component& component)
{
    _destroyComponents.emplace_back(&component);
}

void Scene::FlushDestroyed()
{
    ENGINE_ASSERT_MAIN_THREAD();
    while (HasPendingDestroy()) {
        // Destruction hooks may queue more, which could reallocate a vector being walked. Each
        // batch is therefore moved out first, and the outer loop picks up the additions.
        auto components = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (const auto& ref : components) {
            // Reads null when the component was queued twice or has already gone with its object.
            if (Component* component = ref.Get()) {
                Lifecycle::DestroyNow(*component);
            }
        }
        auto objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (const auto& ref : objects) {
            if (GameObject* object = ref.Get()) {
                Lifecycle::DestroyNow(*object);
            }
        }
    }
}

}  // namespace engine
