/*
 * Two components that react to a button's clicks, and the registration of the host's component
 * types. Start subscribes to the button, so the references listed in Fields must be set by then; a
 * missing button, label or image is passed over silently.
 */
#include "engine/host/GalleryControls.h"

#include "engine/core/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/host/TouchBurst.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

#include <fmt/format.h>

namespace engine {

void ClickCounter::Fields(FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("button", _button);
    visitor.Field("label", _label);
    visitor.Field("format", _format);
    visitor.Field("count", _count);
}

void ClickCounter::Start()
{
    if (Button* button = _button.Get()) {
        _clicks = ScopedSubscription(button->OnClick, [this] {
            ++_count;
            Show();
        });
    }
    Show();
}

void ClickCounter::Show()
{
    if (TextLabel* label = _label.Get()) {
        std::string text;
        // The format is data, so fmt can check it only at run time and throws on a bad one. The
        // raw text is shown instead: "Taps: {" at 3 gives "Taps: { 3".
        try {
            text = fmt::format(fmt::runtime(_format), _count);
        } catch (const fmt::format_error&) {
            text = fmt::format("{} {}", _format, _count);
        }
        label->SetText(std::move(text));
    }
}

void FillStepper::Fields(FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("button", _button);
    visitor.Field("image", _image);
    visitor.Field("step", _step);
}

void FillStepper::Start()
{
    if (Button* button = _button.Get()) {
        _clicks = ScopedSubscription(button->OnClick, [this] {
            if (Image* image = _image.Get()) {
                const float next = image->FillAmount() + _step;
                // A full image starts again at one step, not at empty: 1.0 + 0.25 gives 0.25. The
                // small margin lets a sum rounded just above 1 count as full.
                image->SetFillAmount(next > 1.0f + 1e-4f ? _step : next);
            }
        });
    }
}

void RegisterHostTypes()
{
    TypeRegistry::RegisterComponent<TouchBurst>("TouchBurst");
    TypeRegistry::RegisterComponent<ClickCounter>("ClickCounter");
    TypeRegistry::RegisterComponent<FillStepper>("FillStepper");
}

}  // namespace engine
