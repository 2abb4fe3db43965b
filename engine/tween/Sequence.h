// A tween sequence: tweens played one after another, advanced by the tween
// manager with the scaled frame time, killed automatically when complete.
// `Sequence` is a cheap, copyable handle; a handle to a killed sequence
// stays valid and reports it as not alive.
#pragma once

#include "engine/tween/Tween.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

enum class KillMode {
    Stop,      // leave every value where it is
    Complete,  // jump to the end state first
};

namespace detail {
struct SequenceState;
}

class Sequence {
public:
    // A handle to nothing: not alive.
    Sequence() = default;

    // Appends a tween after the ones already in the sequence.
    Sequence& Append(std::unique_ptr<Tween> tween);
    // Adds a callback that runs once when the sequence is killed: by Kill,
    // by completion, or because its target is gone. Callbacks run in the
    // order they were added.
    Sequence& OnKill(std::function<void()> callback);

    // Ends the sequence; the kill callbacks run before this returns. Killing
    // a sequence that is no longer alive does nothing.
    void Kill(KillMode mode = KillMode::Stop);

    bool IsAlive() const;
    bool IsPlaying() const;
    float Duration() const;
    float Elapsed() const;

    bool operator==(const Sequence& other) const { return _state == other._state; }

private:
    friend class TweenManager;
    explicit Sequence(std::shared_ptr<detail::SequenceState> state) : _state(std::move(state)) {}
    std::shared_ptr<detail::SequenceState> _state;
};

}  // namespace engine
