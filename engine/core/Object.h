// Identity of scene objects and components, and the weak handle `Ref<T>`.
//
// Every `Object` gets a slot in a process-wide table: an index plus a
// generation. A `Ref<T>` stores only that pair and looks the object up on
// every access, so it reads as null as soon as the object has been destroyed
// (its slot's generation moves on), never as a dangling pointer.
#pragma once

#include "engine/core/Assert.h"

#include <cstdint>
#include <functional>
#include <type_traits>

namespace engine {

struct ObjectId {
    std::uint32_t index = 0;  // 0 is the null object
    std::uint32_t generation = 0;

    explicit operator bool() const { return index != 0; }
    bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return _id; }
    // False once destruction has begun: handles to it already read as null.
    bool IsAlive() const { return _isRegistered; }

protected:
    // Takes the object out of the table before its destructor runs, so that
    // handles read null while the object is being torn down.
    void Unregister();

private:
    ObjectId _id;
    bool _isRegistered = false;
};

namespace ObjectRegistry {
// The live object for an id, or null. Main thread only.
Object* Find(ObjectId id);
std::size_t LiveCount();
}  // namespace ObjectRegistry

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _id(object != nullptr ? object->Id() : ObjectId{}) {}
    Ref(T& object) : _id(object.Id()) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : _id(other.Id()) {}

    // The object, or null once it is gone.
    T* Get() const
    {
        Object* object = ObjectRegistry::Find(_id);
        return object != nullptr ? static_cast<T*>(object) : nullptr;
    }
    T* operator->() const
    {
        T* object = Get();
        ENGINE_ASSERT(object != nullptr, "dereferenced a null or destroyed Ref");
        return object;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }

    ObjectId Id() const { return _id; }
    void Reset() { _id = {}; }

    bool operator==(const Ref& other) const { return _id == other._id; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    // Builds a handle from an id known to name a T (or null).
    static Ref FromId(ObjectId id)
    {
        Ref ref;
        ref._id = id;
        return ref;
    }

private:
    ObjectId _id;
};

// Checked downcast of a handle; null when the object is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref)
{
    return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

}  // namespace engine

template <>
struct std::hash<engine::ObjectId> {
    std::size_t operator()(const engine::ObjectId& id) const noexcept
    {
        return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(id.generation) << 32) | id.index);
    }
};
