// The per-frame call lists. Components join when they become active and
// enabled and leave when they are disabled or destroyed, so a frame costs
// nothing for components that do not need a hook, however many there are.
//
// The list holds plain pointers: a component always leaves every list
// before it is destroyed (Lifecycle takes care of that), so an entry never
// outlives its component.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Component;

enum class DispatchKind : int { Start = 0, Update = 1, LateUpdate = 2, Focus = 3 };

class DispatchList {
public:
    explicit DispatchList(DispatchKind kind) : _kind(kind) {}

    void Add(Component& component);
    void Remove(Component& component);
    bool Contains(const Component& component) const;
    std::size_t Count() const { return _items.size() - _holes; }

    // Calls `call` for every component in the list when the pass began.
    // Components added during the pass wait for the next one; components
    // removed during the pass are skipped.
    template <class F>
    void ForEach(F&& call)
    {
        const std::size_t count = _items.size();
        ++_passDepth;
        for (std::size_t i = 0; i < count; ++i) {
            if (Component* component = _items[i]) {
                call(*component);
            }
        }
        --_passDepth;
        Compact();
    }

private:
    void Compact();
    int& SlotOf(Component& component) const;

    DispatchKind _kind;
    std::vector<Component*> _items;
    std::size_t _holes = 0;
    int _passDepth = 0;
};

}  // namespace engine
