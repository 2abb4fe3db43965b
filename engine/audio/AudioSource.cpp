/*
 * Keeps a volume between 0 and 1 and passes one-shots on to Audio, scaled by that volume, while
 * the component is active and enabled.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"

namespace engine {

void AudioSource::SetVolume(float volume)
{
    _volume = math::Clamp01(volume);
}

bool AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale)
{
    if (clip == nullptr || !IsActiveAndEnabled()) {
        return false;
    }
    return Audio::PlayOneShot(*clip, _volume * volumeScale);
}

void AudioSource::Fields(FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("volume", _volume);
    // Reading writes the field directly, past SetVolume, so a stored 1.5 is brought down to 1
    // here.
    if (visitor.IsReading()) {
        _volume = math::Clamp01(_volume);
    }
}

}  // namespace engine
