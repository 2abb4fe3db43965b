// A small indicator that runs by itself from 0 to 100 percent over a fixed
// time: a fill image and a percent label ("42%"), updated every
// _delayUpdate seconds of the game clock. It follows no real load; it runs
// once per creation of its component and cannot be restarted.
#pragma once

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace app {

class LoadBar : public engine::Component {
public:
    // The percent shown last, 0 to 100.
    int Percent() const { return _percent; }
    bool IsFinished() const { return _isFinished; }

    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    engine::Task<> SphereAnimation();
    void Show(double elapsed);

    engine::Ref<engine::TextLabel> _text;
    float _timeDuration = 4.0f;
    float _delayUpdate = 0.1f;
    engine::Ref<engine::Image> _image;
    int _percent = 0;
    bool _isFinished = false;
};

}  // namespace app
