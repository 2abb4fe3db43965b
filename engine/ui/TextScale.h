// The user's text size: one factor for every label of the program, as a
// phone's system text size is. Large text grows less than small text, so a
// title at twice the size does not push everything else off the screen:
// a size s (layout units) at factor f becomes s * (1 + (f - 1) * w(s)),
// where w is 1 up to the body size and falls as the square root of
// body / s above it. The result still grows with s, so a larger size
// stays larger. Main thread.
#pragma once

#include <cstdint>

namespace engine {

class Scene;

class TextScale {
public:
    // The body size: text up to this size grows by the whole factor.
    static constexpr float kBodySize = 36.0f;
    static constexpr float kMinFactor = 1.0f;
    static constexpr float kMaxFactor = 2.0f;

    static float Factor();
    // Clamped to [kMinFactor, kMaxFactor]; a change bumps the generation.
    static void SetFactor(float factor);
    // Counts the changes of the factor, so that what was laid out for an
    // older one knows it is out of date.
    static std::uint64_t Generation();

    // The size `size` is drawn at with the current factor.
    static float Apply(float size);
    // The same at any factor.
    static float Apply(float size, float factor);

    // Tells every label of `scene` (inactive ones too) that the factor
    // changed, so that the rects sized by their text refit.
    static void RefitLabels(Scene& scene);
};

}  // namespace engine
