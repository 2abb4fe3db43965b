/*
 * Keeps the slot table that turns an ObjectId into a live object. Construction takes a freed or
 * new slot and copies its generation into the id; Unregister empties the slot, raises the
 * generation and frees the index. Find returns the object only while the generations agree. The
 * table has no lock and relies on main-thread use.
 */
#include "engine/core/Object.h"

#include "engine/core/MainThread.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: the null id
    std::vector<std::uint32_t> freeList;
    std::size_t live = 0;
};

Table& GetTable()
{
    // Built on first use, so it exists before an object registers, whatever the order of static
    // initialisation.
    static Table table;
    return table;
}

}  // namespace

Object::Object()
{
    ENGINE_ASSERT_MAIN_THREAD();
    Table& table = GetTable();
    std::uint32_t index = 0;
    if (!table.freeList.empty()) {
        index = table.freeList.back();
        table.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(table.slots.size());
        table.slots.push_back(Slot{});
    }
    Slot& slot = table.slots[index];
    slot.object = this;
    _id = ObjectId{index, slot.generation};
    _isRegistered = true;
    ++table.live;
}

Object::~Object()
{
    Unregister();
}

void Object::Unregister()
{
    // Lets the destructor call this again after an earlier call, without freeing the index twice.
    if (!_isRegistered) {
        return;
    }
    ENGINE_ASSERT_MAIN_THREAD();
    Table& table = GetTable();
    Slot& slot = table.slots[_id.index];
    slot.object = nullptr;
    // Makes old ids stale before the index is reused: id (5, 1) no longer matches once slot 5 is
    // at generation 2.
    ++slot.generation;
    if (slot.generation == 0) {
        slot.generation = 1;  // never hand out generation 0 again after wrapping
    }
    table.freeList.push_back(_id.index);
    _isRegistered = false;
    --table.live;
}

namespace ObjectRegistry {

Object* Find(ObjectId id)
{
    if (!id) {
        return nullptr;
    }
    ENGINE_ASSERT_MAIN_THREAD();
    const Table& table = GetTable();
    if (id.index >= table.slots.size()) {
        return nullptr;
    }
    const Slot& slot = table.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

std::size_t LiveCount()
{
    return GetTable().live;
}

}  // namespace ObjectRegistry
}  // namespace engine
