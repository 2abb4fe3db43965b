// Toggles the click sound and shows the mute state with one of two sprites;
// to screen readers it is a toggle that is on while the sound plays. With a
// background image set, the background takes one of two colours as well, so
// that the states differ at a glance and not only in the icon's detail.
#pragma once

#include "app/pages/BaseButton.h"
#include "engine/ui/AccessibleNode.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

#include <memory>

namespace app {

class AudioContoller;

class MuteButton : public BaseButton, public engine::IAccessibleSource {
public:
    void OnClick() override;
    void DescribeAccessible(engine::AccessibleNode& node) override;
    // Shows the sprite (and the background colour) that matches the current
    // mute state.
    void ChangeSprite();

    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Start() override;

private:
    std::shared_ptr<engine::Sprite> _offState;
    std::shared_ptr<engine::Sprite> _onState;
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::Image> _background;
    engine::Color _onColor = engine::Color::White();
    engine::Color _offColor = engine::Color::White();
    engine::Ref<AudioContoller> _audioContoller;
};

}  // namespace app
