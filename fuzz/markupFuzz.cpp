// Label markup: laid out by a rich-text label with automatic sizing, measured
// with the content's font through the real font library (at one size per
// style, scaled: see ScaledFontBackend.h).
#include "fuzz/FuzzSupport.h"
#include "fuzz/ScaledFontBackend.h"

#include "engine/core/GameObject.h"
#include "engine/data/Resources.h"
#include "engine/host/sdl/SdlFontBackend.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontBackend.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Shared();
    static engine::TextLabel* label = [] {
        engine::FontBackend::Install(
            std::make_unique<fuzz::ScaledFontBackend>(std::make_unique<engine::SdlFontBackend>()));
        engine::GameObject& object = engine::GameObject::Create("Label");
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.SetSizeDelta({300.0f, 120.0f});
        auto& text = object.AddComponent<engine::TextLabel>();
        text.SetFont(engine::Resources::Load<engine::Font>("Fonts/Main"));
        text.SetRichText(true);
        text.SetAutoSizing(true);
        text.SetFontSizeRange(8.0f, 200.0f);
        return &text;
    }();
    label->SetText(std::string(fuzz::AsText(data, size)));
    // In its box, sized to fit (wrapping, breaking long words, at one size
    // after another); then on one unbounded line, as a row sizes it.
    (void)label->Layout();
    (void)label->GetPreferredValues(label->Text(), 0.0f, 0.0f);
    return 0;
}
