// What the fuzz targets share: a quiet log, the engine and app types, and a
// frame loop with a resource cache on the source tree's content, made once
// per process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {
class ResourceCache;
class Runtime;
}  // namespace engine

namespace fuzz {

struct Engine {
    engine::Runtime* runtime = nullptr;
    engine::ResourceCache* resources = nullptr;
};

// The shared engine; the first call sets it up.
Engine& Shared();

// The content folder of the source tree.
const char* ContentFolder();

inline std::string_view AsText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
