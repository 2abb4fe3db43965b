// Plays the click sound whenever a finger touches the screen, anywhere,
// unless muted. Mute lives in memory only: every start begins unmuted.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Singleton.h"

#include <memory>

namespace app {

class AudioContoller : public engine::Singleton<AudioContoller> {
public:
    bool Mute() const { return _mute; }
    void SetMute(bool mute) { _mute = mute; }
    void ChangeMute(bool mute) { _mute = mute; }
    // Plays the click as an overlapping one-shot unless muted.
    void PlayButtonAudio();

    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Awake() override;
    void Update() override;

private:
    std::shared_ptr<engine::AudioClip> _buttonClip;
    bool _mute = false;
    engine::Ref<engine::AudioSource> _audioSource;
};

}  // namespace app
