/*
 * Keeps one process-wide table of 32 layer names and turns names into mask bits through it. The
 * name functions share that function-local table, so a name resolves only once it has been set. A
 * mask holds bits, not names: renaming a layer later does not change masks already built.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/Assert.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"

#include <array>

namespace engine {
namespace {
std::array<std::string, LayerMask::kLayerCount>& LayerNames()
{
    static std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> defaults;
        defaults[0] = "Default";
        defaults[5] = "UI";
        return defaults;
    }();
    return names;
}
}  // namespace

LayerMask LayerMask::FromNames(std::initializer_list<std::string_view> names)
{
    LayerMask mask;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            Log::ErrorFormat("LayerMask: no layer is named \"{}\"", name);
            continue;
        }
        mask = mask.With(layer);
    }
    return mask;
}

void LayerMask::SetLayerName(int layer, std::string name)
{
    ENGINE_ASSERT(IsValidLayer(layer), "layer out of range");
    if (IsValidLayer(layer)) {
        LayerNames()[static_cast<std::size_t>(layer)] = std::move(name);
    }
}

int LayerMask::NameToLayer(std::string_view name)
{
    // Unnamed layers hold an empty string, so without this check an empty name would match the
    // first of them, layer 1 in the initial table.
    if (name.empty()) {
        return -1;
    }
    const auto& names = LayerNames();
    for (int layer = 0; layer < kLayerCount; ++layer) {
        // The scan runs upwards, so when two layers share a name the lower one wins.
        if (names[static_cast<std::size_t>(layer)] == name) {
            return layer;
        }
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer)
{
    return IsValidLayer(layer) ? LayerNames()[static_cast<std::size_t>(layer)] : std::string();
}

void LayerMask::Fields(FieldVisitor& visitor)
{
    // Stored as a signed field because templates carry plain numbers; the
    // bit pattern is the same.
    auto bits = static_cast<std::int64_t>(_bits);
    visitor.Field("bits", bits);
    // The visitor may have replaced the value; only its low 32 bits are kept.
    _bits = static_cast<std::uint32_t>(bits);
}

}  // namespace engine
