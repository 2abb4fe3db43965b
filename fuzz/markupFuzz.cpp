// Label markup: laid out by a rich-text label with automatic sizing, drawn
// with the content's font through the real font library.
#include "fuzz/FuzzSupport.h"

#include "engine/core/GameObject.h"
#include "engine/data/Resources.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Shared();
    static engine::TextLabel* label = [] {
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
    (void)label->Layout();
    (void)label->GetPreferredValues(label->Text(), 300.0f, 0.0f);
    return 0;
}
