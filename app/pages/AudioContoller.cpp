/*
 * Polls the pointer and plays the configured clip on the audio source of the same object; without
 * a clip or a source a press is silent.
 */
#include "app/pages/AudioContoller.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

namespace app {

void AudioContoller::Awake()
{
    // A false return ends the setup here, so such an instance has no audio source and its presses
    // stay silent.
    if (!AwakeSingleton()) {
        return;
    }
    _audioSource = GetGameObject().GetComponent<engine::AudioSource>();
}

void AudioContoller::Update()
{
    // Decided at the press, independently of any button's click, which
    // fires at the release.
    if (engine::Input::GetPointerDown()) {
        PlayButtonAudio();
    }
}

void AudioContoller::PlayButtonAudio()
{
    if (_mute) {
        return;
    }
    if (engine::AudioSource* source = _audioSource.Get(); source != nullptr && _buttonClip) {
        source->PlayOneShot(_buttonClip);
    }
}

void AudioContoller::Fields(engine::FieldVisitor& visitor)
{
    Singleton::Fields(visitor);
    visitor.Field("_buttonClip", _buttonClip);
}

}  // namespace app
