/*
 * Holds one process-wide factor with a change counter and computes scaled sizes from it on
 * request. Setting the factor tells no label, so RefitLabels is a separate call.
 */
#include "engine/ui/TextScale.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/TextLabel.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float gFactor = 1.0f;
std::uint64_t gGeneration = 0;

}  // namespace

float TextScale::Factor()
{
    return gFactor;
}

void TextScale::SetFactor(float factor)
{
    // NaN would pass through std::clamp, whose comparisons are all false for it.
    if (!std::isfinite(factor)) {
        factor = kMinFactor;
    }
    factor = std::clamp(factor, kMinFactor, kMaxFactor);
    if (factor != gFactor) {
        gFactor = factor;
        ++gGeneration;
    }
}

std::uint64_t TextScale::Generation()
{
    return gGeneration;
}

float TextScale::Apply(float size)
{
    return Apply(size, gFactor);
}

float TextScale::Apply(float size, float factor)
{
    if (factor == 1.0f || !(size > 0.0f)) {
        return size;
    }
    // At factor 2, size 36 has weight 1 and becomes 72; size 144 has weight 0.5 and becomes 216.
    const float weight = size <= kBodySize ? 1.0f : std::sqrt(kBodySize / size);
    return size * (1.0f + (factor - 1.0f) * weight);
}

void TextScale::RefitLabels(Scene& scene)
{
    for (GameObject* object : scene.AllObjects()) {
        for (TextLabel* label : object->GetComponents<TextLabel>()) {
            label->RefitToTextScale();
        }
    }
}

}  // namespace engine
