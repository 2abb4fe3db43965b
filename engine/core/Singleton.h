// A component of which the scene keeps one instance, reachable through the
// static Instance(). The first instance created takes the place; a later
// one destroys its own scene object.
//
// NOTE: Instance() is a weak handle: once the instance has been destroyed
// (the scene was torn down) it reads null and the next instance created
// takes the place, instead of every later instance destroying itself
// because of a dead one.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

template <class T>
class Singleton : public Component {
public:
    static T* Instance() { return _instance.Get(); }

protected:
    // The singleton part of the creation hook. Returns false when this is a
    // second instance, whose object is then on its way out: the subclass
    // stops its own creation there.
    bool AwakeSingleton()
    {
        if (_instance) {
            Destroy(GetGameObject());
            return false;
        }
        _instance = static_cast<T*>(this);
        return true;
    }

    void Awake() override { AwakeSingleton(); }

private:
    // Only T derives from Singleton<T>.
    Singleton() = default;
    friend T;

    static inline Ref<T> _instance;
};

}  // namespace engine
