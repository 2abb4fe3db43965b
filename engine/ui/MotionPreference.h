// Whether the user asked for reduced motion: transitions then fade in
// place instead of sliding, carousels land without easing, and decorative
// effects stay off. The app sets it from its settings; what animates reads
// it when it starts a movement. Main thread.
#pragma once

namespace engine {

class MotionPreference {
public:
    static bool IsReduced();
    static void SetReduced(bool value);
};

}  // namespace engine
