// Owns the running sequences and advances them once per frame.
#pragma once

#include "engine/tween/Sequence.h"

#include <memory>
#include <vector>

namespace engine {

class TweenManager {
public:
    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // A new, empty sequence. It starts advancing at the next Update.
    Sequence CreateSequence();
    // Advances every sequence that was alive when the update began.
    void Update(float deltaTime);
    // Kills everything without completion (shutdown).
    void KillAll();
    std::size_t AliveCount() const;

private:
    std::vector<std::shared_ptr<detail::SequenceState>> _sequences;
};

// Shorthands on the current runtime's tween manager.
namespace Tweens {
Sequence CreateSequence();
std::unique_ptr<Tween> To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                          float duration);
std::unique_ptr<Tween> MoveX(Transform& target, float endX, float duration, bool isSnapping = false);
}  // namespace Tweens

}  // namespace engine
