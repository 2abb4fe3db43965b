// A component that plays clips: one-shots that overlap freely, at the
// source's volume times the volume of the call.
#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace engine {

class AudioClip;

class AudioSource : public Component {
public:
    float Volume() const { return _volume; }
    void SetVolume(float volume);

    // Plays the clip once; a later call does not cut this one off. Does
    // nothing (and returns false) for a null clip or a source that is not
    // active and enabled.
    bool PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

    void Fields(FieldVisitor& visitor) override;

private:
    float _volume = 1.0f;
};

}  // namespace engine
