// The current instance of a kind that may exist more than once at a time
// (the frame loop, the resource cache, the core's scene binding): the most
// recently made one that is still alive.
//
// Instances may be destroyed in any order. Each removes exactly itself, so
// destroying the first of two leaves the second current, and destroying the
// current one makes the one made before it current again; the current
// pointer never refers to a destroyed instance. Main thread only.
#pragma once

#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class CurrentStack {
public:
    void Push(T* instance) { _instances.push_back(instance); }
    void Remove(const T* instance)
    {
        auto found = std::find(_instances.rbegin(), _instances.rend(), instance);
        if (found != _instances.rend()) {
            _instances.erase(std::next(found).base());
        }
    }
    T* Current() const { return _instances.empty() ? nullptr : _instances.back(); }

private:
    std::vector<T*> _instances;
};

}  // namespace engine
