#include "engine/core/DispatchList.h"

#include "engine/core/Component.h"

namespace engine {

int& DispatchList::SlotOf(Component& component) const
{
    return component._dispatchSlot[static_cast<int>(_kind)];
}

void DispatchList::Add(Component& component)
{
    int& slot = SlotOf(component);
    if (slot >= 0) {
        return;
    }
    slot = static_cast<int>(_items.size());
    _items.push_back(&component);
}

void DispatchList::Remove(Component& component)
{
    int& slot = SlotOf(component);
    if (slot < 0) {
        return;
    }
    _items[static_cast<std::size_t>(slot)] = nullptr;
    slot = -1;
    ++_holes;
    Compact();
}

bool DispatchList::Contains(const Component& component) const
{
    return component._dispatchSlot[static_cast<int>(_kind)] >= 0;
}

void DispatchList::Compact()
{
    // Keep order stable; only compact between passes and once a quarter of
    // the list is holes, so that each copy is paid for by as many removals
    // (a fixed hole count would make removing every item of a long list
    // quadratic).
    if (_passDepth > 0 || _holes == 0 || _holes * 4 < _items.size()) {
        return;
    }
    std::size_t out = 0;
    for (Component* component : _items) {
        if (component != nullptr) {
            component->_dispatchSlot[static_cast<int>(_kind)] = static_cast<int>(out);
            _items[out++] = component;
        }
    }
    _items.resize(out);
    _holes = 0;
}

}  // namespace engine
