// A set of object layers (GameObject::Layer(), 0..31) as a bit mask, and the
// table of layer names that templates and code use to build masks by name.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class FieldVisitor;

class LayerMask {
public:
    static constexpr int kLayerCount = 32;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(std::uint32_t bits) : _bits(bits) {}

    static constexpr LayerMask Nothing() { return LayerMask(0u); }
    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    // The mask of one layer; an out-of-range layer gives an empty mask.
    static constexpr LayerMask Of(int layer) { return IsValidLayer(layer) ? LayerMask(1u << layer) : Nothing(); }
    // The mask of the named layers. A name that no layer has is logged as an
    // error and left out, so a typo shows up instead of silently matching.
    static LayerMask FromNames(std::initializer_list<std::string_view> names);

    constexpr std::uint32_t Bits() const { return _bits; }
    constexpr bool Contains(int layer) const { return IsValidLayer(layer) && (_bits & (1u << layer)) != 0; }
    constexpr bool IsEmpty() const { return _bits == 0; }
    constexpr LayerMask With(int layer) const { return LayerMask(_bits | Of(layer)._bits); }
    constexpr LayerMask Without(int layer) const { return LayerMask(_bits & ~Of(layer)._bits); }
    constexpr bool operator==(const LayerMask&) const = default;

    // The layer table. Layer 0 is "Default" and layer 5 is "UI" from the
    // start; the app names its own layers at start-up.
    static void SetLayerName(int layer, std::string name);
    // The layer with that name, or -1.
    static int NameToLayer(std::string_view name);
    // The layer's name, or empty when it has none.
    static std::string LayerToName(int layer);

    // Templates write a mask as {"bits": 96}.
    void Fields(FieldVisitor& visitor);

private:
    static constexpr bool IsValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

    std::uint32_t _bits = 0;
};

}  // namespace engine
