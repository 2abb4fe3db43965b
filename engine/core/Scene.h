// The live scene: its root objects, the per-frame call lists of their
// components and the queue of objects waiting for end-of-frame destruction.
#pragma once

#include "engine/core/DispatchList.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Component;

class Scene {
public:
    explicit Scene(std::string name = "Scene");
    // Destroys every object still in the scene, with their destruction hooks.
    ~Scene();
    // The same, ahead of the destructor, while the owner still refers to the
    // scene. From here on the scene takes objects (a destruction hook may
    // create some) but wakes none: they get no hooks and go with the scene.
    void Shutdown();
    bool IsShuttingDown() const { return _isShuttingDown; }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    std::size_t RootCount() const { return _roots.size(); }
    GameObject* Root(std::size_t index) const;
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return _roots; }
    // "Root/Child/..." from the roots; the first match of each name.
    GameObject* Find(std::string_view path) const;
    // Every object of the scene in hierarchy order, depth first.
    std::vector<GameObject*> AllObjects() const;

    // Keeps a root object (and its children) when the scene's content is
    // replaced. A child is first moved to the roots.
    void KeepAcrossScenes(GameObject& object);
    // Destroys every root that is not kept, at the end of the frame.
    void DestroyUnkept();

    DispatchList& List(DispatchKind kind) { return _lists[static_cast<int>(kind)]; }

    // Deferred destruction.
    void QueueDestroy(GameObject& object);
    void QueueDestroy(Component& component);
    // Destroys everything queued, including what the destruction hooks
    // queue on the way.
    void FlushDestroyed();
    bool HasPendingDestroy() const { return !_destroyObjects.empty() || !_destroyComponents.empty(); }

private:
    friend class GameObject;
    friend class Lifecycle;

    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _roots;
    DispatchList _lists[4] = {DispatchList(DispatchKind::Start), DispatchList(DispatchKind::Update),
                              DispatchList(DispatchKind::LateUpdate), DispatchList(DispatchKind::Focus)};
    std::vector<Ref<GameObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
    bool _isShuttingDown = false;
};

}  // namespace engine
