#include "engine/audio/NullAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/CoreContext.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

std::shared_ptr<AudioSample> NullAudioBackend::Decode(const AudioClip&, std::string&)
{
    // Nothing to decode: the clip's header has already been read, which is
    // all that is known without a device.
    return std::make_shared<AudioSample>();
}

void NullAudioBackend::PlayOneShot(const AudioClip& clip, const std::shared_ptr<AudioSample>&, float volume)
{
    AudioPlay play{clip.Name(), 0.0, 0, volume};
    if (const TimeState* time = CoreContext::ActiveTime()) {
        play.time = time->RealtimeSinceStartup();
        play.frame = time->FrameCount();
    }
    _plays.push_back(std::move(play));
}

std::size_t NullAudioBackend::CountOf(std::string_view clip) const
{
    return static_cast<std::size_t>(
        std::count_if(_plays.begin(), _plays.end(), [&](const AudioPlay& play) { return play.clip == clip; }));
}

}  // namespace engine
