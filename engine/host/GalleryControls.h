// Small behaviours of the gallery scene, so that its buttons visibly do
// something: a counter that writes how often its button was clicked into a
// label, and a stepper that fills an image a quarter more on each click.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <string>

namespace engine {

class Button;
class Image;
class TextLabel;

class ClickCounter : public Component {
public:
    int Count() const { return _count; }
    void Fields(FieldVisitor& visitor) override;

protected:
    void Start() override;

private:
    void Show();

    Ref<Button> _button;
    Ref<TextLabel> _label;
    // "{}" stands for the count.
    std::string _format = "Taps: {}";
    std::int32_t _count = 0;
    ScopedSubscription _clicks;
};

class FillStepper : public Component {
public:
    void Fields(FieldVisitor& visitor) override;

protected:
    void Start() override;

private:
    Ref<Button> _button;
    Ref<Image> _image;
    float _step = 0.25f;
    ScopedSubscription _clicks;
};

// Registers the host's own components (touch bursts, gallery controls).
void RegisterHostTypes();

}  // namespace engine
