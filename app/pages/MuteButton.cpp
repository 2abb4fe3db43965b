/*
 * A click flips the mute flag in the shared AudioContoller and then redraws from it; the button
 * keeps no copy. A mute changed elsewhere therefore shows only at the next ChangeSprite.
 */
#include "app/pages/MuteButton.h"

#include "app/pages/AudioContoller.h"
#include "engine/core/FieldVisitor.h"

namespace app {

void MuteButton::Start()
{
    // Without the base call the click would never reach OnClick.
    BaseButton::Start();
    _audioContoller = AudioContoller::Instance();
    ChangeSprite();
}

void MuteButton::OnClick()
{
    if (AudioContoller* audio = _audioContoller.Get()) {
        audio->SetMute(!audio->Mute());
    }
    ChangeSprite();
}

void MuteButton::DescribeAccessible(engine::AccessibleNode& node)
{
    node.role = engine::AccessibleRole::Toggle;
    const AudioContoller* audio = _audioContoller.Get();
    // With no controller the toggle reads as on, the same as for an unmuted one.
    node.state.isOn = audio == nullptr || !audio->Mute();
}

void MuteButton::ChangeSprite()
{
    engine::Image* image = _image.Get();
    const AudioContoller* audio = _audioContoller.Get();
    // Without a controller the template's look stays; without an image the background is not
    // coloured either.
    if (image == nullptr || audio == nullptr) {
        return;
    }
    image->SetSprite(audio->Mute() ? _offState : _onState);
    if (engine::Image* background = _background.Get()) {
        background->SetColor(audio->Mute() ? _offColor : _onColor);
    }
}

void MuteButton::Fields(engine::FieldVisitor& visitor)
{
    BaseButton::Fields(visitor);
    visitor.Field("_offState", _offState);
    visitor.Field("_onState", _onState);
    visitor.Field("_image", _image);
    visitor.Field("_background", _background);
    visitor.Field("_onColor", _onColor);
    visitor.Field("_offColor", _offColor);
}

}  // namespace app
