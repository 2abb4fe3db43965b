// What a clone carries from the original's fields to the copy's: handles
// travel as object ids and are mapped to the copies of their targets, and
// shared assets travel by index so that the copy shares the same objects.
#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

struct CopyTable {
    // Original object or component id -> the id of its copy. Ids not in the
    // table (targets outside the copied tree) are kept as they are.
    std::unordered_map<ObjectId, ObjectId> ids;
    std::vector<std::shared_ptr<Asset>> assets;

    ObjectId Map(ObjectId id) const
    {
        auto it = ids.find(id);
        return it != ids.end() ? it->second : id;
    }

    static std::uint64_t Pack(ObjectId id) { return (static_cast<std::uint64_t>(id.generation) << 32) | id.index; }
    static ObjectId Unpack(std::uint64_t packed)
    {
        return ObjectId{static_cast<std::uint32_t>(packed & 0xFFFFFFFFu), static_cast<std::uint32_t>(packed >> 32)};
    }
};

}  // namespace engine
