#include "engine/physics/Physics.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CollisionHandler.h"
#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <array>
#include <exception>
#include <set>
#include <utility>

namespace engine {
namespace {

// A standing contact, with the handlers on each side that were told of its
// start: exactly those hear of its end.
struct Contact {
    Ref<BoxCollider> a;
    Ref<BoxCollider> b;
    std::vector<Ref<Component>> toldA;
    std::vector<Ref<Component>> toldB;
};

struct World {
    std::vector<Ref<BoxCollider>> colliders;  // enabled, in enabling order
    std::vector<Contact> contacts;            // in the order they began
};

World& TheWorld()
{
    static World world;
    return world;
}

std::uint64_t Pack(ObjectId id)
{
    return (static_cast<std::uint64_t>(id.generation) << 32) | id.index;
}

// The same key for (a, b) and (b, a).
std::pair<std::uint64_t, std::uint64_t> KeyOf(ObjectId a, ObjectId b)
{
    const std::uint64_t x = Pack(a);
    const std::uint64_t y = Pack(b);
    return x < y ? std::pair{x, y} : std::pair{y, x};
}

bool IsRegistered(const World& world, ObjectId id)
{
    return std::any_of(world.colliders.begin(), world.colliders.end(),
                       [&](const Ref<BoxCollider>& c) { return c.Id() == id; });
}

std::vector<Contact>::iterator FindContact(World& world, ObjectId a, ObjectId b)
{
    const auto key = KeyOf(a, b);
    return std::find_if(world.contacts.begin(), world.contacts.end(),
                        [&](const Contact& c) { return KeyOf(c.a.Id(), c.b.Id()) == key; });
}

bool HasContact(World& world, ObjectId a, ObjectId b)
{
    return FindContact(world, a, b) != world.contacts.end();
}

enum class ContactChange { Began, Ended };

void Call(Component& component, BoxCollider& other, ContactChange change)
{
    auto* handler = dynamic_cast<ICollisionHandler*>(&component);
    if (handler == nullptr) {
        return;
    }
    try {
        if (change == ContactChange::Began) {
            handler->OnCollisionEnter(other);
        } else {
            handler->OnCollisionExit(other);
        }
    } catch (const std::exception& error) {
        Log::Exception(error);
    } catch (...) {
        Log::Exception("unknown", "a non-standard exception escaped a collision handler");
    }
}

// Tells the handlers on `self`'s object that the contact with `other` began.
// Handlers are looked up once and re-checked before each call, since an
// earlier one may destroy a later one or either collider. Each handler is
// recorded as told before it is called, so that a contact ended from inside
// a start notification still reaches it; once the contact is gone, the
// remaining handlers hear nothing of it at all.
void AnnounceStart(World& world, const Ref<BoxCollider>& self, const Ref<BoxCollider>& other)
{
    BoxCollider* selfCollider = self.Get();
    if (selfCollider == nullptr) {
        return;
    }
    std::vector<Ref<Component>> handlers;
    for (ICollisionHandler* handler : selfCollider->GetGameObject().GetComponents<ICollisionHandler>()) {
        handlers.emplace_back(dynamic_cast<Component*>(handler));
    }
    for (const Ref<Component>& handlerRef : handlers) {
        auto contact = FindContact(world, self.Id(), other.Id());
        BoxCollider* otherCollider = other.Get();
        if (contact == world.contacts.end() || otherCollider == nullptr) {
            return;
        }
        Component* component = handlerRef.Get();
        if (component == nullptr) {
            continue;
        }
        (contact->a.Id() == self.Id() ? contact->toldA : contact->toldB).push_back(handlerRef);
        Call(*component, *otherCollider, ContactChange::Began);
    }
}

// Tells the handlers that heard of the start of a contact (already out of
// the table) that it ended, while both of its colliders are still alive.
void AnnounceEnd(const Contact& contact)
{
    for (const Ref<Component>& handlerRef : contact.toldA) {
        Component* component = handlerRef.Get();
        BoxCollider* other = contact.b.Get();
        if (component != nullptr && other != nullptr && contact.a) {
            Call(*component, *other, ContactChange::Ended);
        }
    }
    for (const Ref<Component>& handlerRef : contact.toldB) {
        Component* component = handlerRef.Get();
        BoxCollider* other = contact.a.Get();
        if (component != nullptr && other != nullptr && contact.b) {
            Call(*component, *other, ContactChange::Ended);
        }
    }
}

}  // namespace

void Physics::Add(BoxCollider& collider)
{
    World& world = TheWorld();
    if (!IsRegistered(world, collider.Id())) {
        world.colliders.emplace_back(collider);
    }
}

void Physics::Remove(BoxCollider& collider)
{
    World& world = TheWorld();
    std::erase_if(world.colliders, [&](const Ref<BoxCollider>& c) { return c.Id() == collider.Id(); });
    // Take every contact of the collider out of the table before telling
    // anyone, so that a handler that looks at contacts sees them ended.
    std::vector<Contact> ended;
    std::erase_if(world.contacts, [&](Contact& c) {
        if (c.a.Id() == collider.Id() || c.b.Id() == collider.Id()) {
            ended.push_back(std::move(c));
            return true;
        }
        return false;
    });
    for (const Contact& contact : ended) {
        AnnounceEnd(contact);
    }
}

void Physics::Step()
{
    World& world = TheWorld();
    std::erase_if(world.colliders, [](const Ref<BoxCollider>& c) { return c.IsNull(); });
    std::erase_if(world.contacts, [](const Contact& c) { return c.a.IsNull() || c.b.IsNull(); });

    // Geometry first, with no calls out: the placement of every collider as
    // of this moment.
    struct Entry {
        Ref<BoxCollider> ref;
        BoxCollider* collider;
        std::array<Vector2, 4> corners;
        Rect bounds;
    };
    std::vector<Entry> entries;
    entries.reserve(world.colliders.size());
    for (const Ref<BoxCollider>& ref : world.colliders) {
        BoxCollider* collider = ref.Get();
        const auto corners = collider->WorldCorners();
        entries.push_back({ref, collider, corners, collider->WorldBounds()});
    }
    std::vector<std::pair<Ref<BoxCollider>, Ref<BoxCollider>>> touching;
    std::set<std::pair<std::uint64_t, std::uint64_t>> touchingKeys;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            const Entry& a = entries[i];
            const Entry& b = entries[j];
            if (!a.collider->CanCollideWith(*b.collider) || !a.bounds.Overlaps(b.bounds) ||
                !QuadsOverlap(a.corners, b.corners)) {
                continue;
            }
            touching.emplace_back(a.ref, b.ref);
            touchingKeys.insert(KeyOf(a.ref.Id(), b.ref.Id()));
        }
    }

    // Ended contacts, then new ones. Handlers run in between and may change
    // the table (disabling or destroying colliders), so each change is
    // checked against the table as it is at that moment.
    std::vector<std::pair<Ref<BoxCollider>, Ref<BoxCollider>>> previous;
    previous.reserve(world.contacts.size());
    for (const Contact& contact : world.contacts) {
        previous.emplace_back(contact.a, contact.b);
    }
    for (const auto& [a, b] : previous) {
        if (touchingKeys.contains(KeyOf(a.Id(), b.Id()))) {
            continue;
        }
        auto standing = FindContact(world, a.Id(), b.Id());
        if (standing == world.contacts.end()) {
            continue;  // a handler already ended it
        }
        const Contact ended = std::move(*standing);
        world.contacts.erase(standing);
        AnnounceEnd(ended);
    }
    for (const auto& [a, b] : touching) {
        if (HasContact(world, a.Id(), b.Id()) || !IsRegistered(world, a.Id()) || !IsRegistered(world, b.Id())) {
            continue;
        }
        world.contacts.push_back({a, b, {}, {}});
        AnnounceStart(world, a, b);
        AnnounceStart(world, b, a);
    }
}

std::vector<BoxCollider*> Physics::Colliders()
{
    std::vector<BoxCollider*> result;
    for (const Ref<BoxCollider>& ref : TheWorld().colliders) {
        if (BoxCollider* collider = ref.Get()) {
            result.push_back(collider);
        }
    }
    return result;
}

std::size_t Physics::ContactCount()
{
    const auto& contacts = TheWorld().contacts;
    return static_cast<std::size_t>(std::count_if(contacts.begin(), contacts.end(),
                                                  [](const Contact& c) { return !c.a.IsNull() && !c.b.IsNull(); }));
}

std::vector<BoxCollider*> Physics::ContactsOf(const BoxCollider& collider)
{
    std::vector<BoxCollider*> result;
    for (const Contact& contact : TheWorld().contacts) {
        BoxCollider* a = contact.a.Get();
        BoxCollider* b = contact.b.Get();
        if (a == nullptr || b == nullptr) {
            continue;
        }
        if (a == &collider) {
            result.push_back(b);
        } else if (b == &collider) {
            result.push_back(a);
        }
    }
    return result;
}

void InstallPhysicsSystems(Runtime& runtime)
{
    runtime.AddSystem(FramePhase::AfterUpdate, [] { Physics::Step(); });
}

void RegisterPhysicsTypes()
{
    TypeRegistry::RegisterComponent<BoxCollider>("BoxCollider");
}

}  // namespace engine
