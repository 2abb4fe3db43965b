// The overlap pass of box colliders: once per frame (FramePhase::AfterUpdate)
// it finds every pair of enabled colliders that touch, compares them with
// the pairs of the last pass and tells both sides' ICollisionHandler
// components which contacts started and which stopped. Contacts of a
// collider that is disabled, deactivated or destroyed stop at once, from its
// OnDisable, while both colliders are still alive.
//
// The pair table holds only weak handles; a pair whose collider is gone
// without having been disabled is dropped without a call. Main thread only.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class BoxCollider;
class Runtime;

class Physics {
public:
    // Runs the overlap pass now. The installed system calls it every frame;
    // tests may call it directly.
    static void Step();

    // Enabled colliders, in the order they were enabled.
    static std::vector<BoxCollider*> Colliders();
    static std::size_t ContactCount();
    // The colliders touching `collider` as of the last pass.
    static std::vector<BoxCollider*> ContactsOf(const BoxCollider& collider);

private:
    friend class BoxCollider;
    static void Add(BoxCollider& collider);
    static void Remove(BoxCollider& collider);
};

// Adds the overlap pass to the runtime's AfterUpdate phase.
void InstallPhysicsSystems(Runtime& runtime);
// Registers BoxCollider with the type registry.
void RegisterPhysicsTypes();

}  // namespace engine
