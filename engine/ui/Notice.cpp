/*
 * Shows a timed message through one reusable overlay, built on the first Show and remembered in
 * Current(). The Notice component sits on the root, which stays active, and only the pill below it
 * is switched on and off, so Update keeps running to end the display. Show sets the text, the pill
 * and the deadline; Showing and DescribeAccessible derive their answers from the pill and label
 * rather than from a separate flag.
 */
#include "engine/ui/Notice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

#include <utility>

namespace engine {
namespace {

// Kept across scenes with the other overlays; found again by this handle.
Ref<Notice>& Current()
{
    static Ref<Notice> notice;
    return notice;
}

}  // namespace

void Notice::Show(std::string text)
{
    Notice* notice = Find();
    if (notice == nullptr) {
        notice = &Create();
    }
    if (TextLabel* label = notice->_text.Get()) {
        label->SetText(text);
    }
    if (GameObject* pill = notice->_pill.Get()) {
        pill->SetActive(true);
    }
    // Each call restarts the time: shown at 10.0 the notice ends at 12.5, but another Show at 11.0
    // moves that to 13.5.
    notice->_hideAt = Time::RealtimeSinceStartup() + kSeconds;
    Log::InfoFormat("notice: {}", text);
}

std::optional<std::string> Notice::Showing()
{
    Notice* notice = Find();
    if (notice == nullptr || !notice->_pill || !notice->_pill->ActiveSelf() || !notice->_text) {
        return std::nullopt;
    }
    return notice->_text->Text();
}

Notice* Notice::Find()
{
    // Null before the first notice and after its object is gone; Show then builds a new one.
    return Current().Get();
}

Notice& Notice::Create()
{
    GameObject& root = GameObject::Create(kRootName);
    root.AddComponent<RectTransform>();
    auto& scaler = root.AddComponent<CanvasScaler>();
    scaler.SetReferenceResolution({1080, 1920});
    scaler.SetMatchWidthOrHeight(0.0f);
    root.AddComponent<Canvas>().SetSortingOrder(kSortingOrder);
    if (Scene* scene = root.GetScene()) {
        scene->KeepAcrossScenes(root);
    }
    Notice& notice = root.AddComponent<Notice>();
    notice.Build();
    Current() = notice;
    return notice;
}

void Notice::Build()
{
    // Above the bottom strip that the banner takes.
    GameObject& pill = GameObject::Create("Pill", &GetGameObject());
    auto& rect = pill.AddComponent<RectTransform>();
    rect.SetAnchorMin({0.5f, 0.0f});
    rect.SetAnchorMax({0.5f, 0.0f});
    rect.SetPivot({0.5f, 0.0f});
    rect.SetSizeDelta({900, 120});
    rect.SetAnchoredPosition({0, 240});
    auto& background = pill.AddComponent<Image>();
    background.SetColor({0.12f, 0.12f, 0.15f, 0.92f});
    background.SetRaycastTarget(false);

    GameObject& textObject = GameObject::Create("Text", &pill);
    auto& textRect = textObject.AddComponent<RectTransform>();
    textRect.SetAnchorMin({0, 0});
    textRect.SetAnchorMax({1, 1});
    // Stretched over the pill, the text area is smaller by these amounts: 900 - 48 = 852 wide and
    // 120 - 16 = 104 high.
    textRect.SetSizeDelta({-48, -16});
    auto& label = textObject.AddComponent<TextLabel>();
    label.SetFontSize(44.0f);
    label.SetColor({1, 1, 1, 1});
    label.SetHorizontalAlignment(HorizontalAlignment::Center);
    label.SetVerticalAlignment(VerticalAlignment::Middle);
    label.SetWordWrapping(true);
    label.SetRaycastTarget(false);
    // Starts hidden, so building the overlay shows nothing until Show has set a text.
    pill.SetActive(false);
    _pill = pill;
    _text = label;
}

void Notice::DescribeAccessible(AccessibleNode& node)
{
    // The label inside is the status's name, not a text of its own.
    node.children.clear();
    const GameObject* pill = _pill.Get();
    const TextLabel* text = _text.Get();
    if (pill == nullptr || !pill->ActiveSelf() || text == nullptr || text->Text().empty()) {
        // Without a visible, non-empty text the node gets no role, so an idle overlay is not
        // presented as a status.
        node.role = AccessibleRole::None;
        return;
    }
    node.role = AccessibleRole::Status;
    node.name = text->Text();
    if (const auto* rect = dynamic_cast<const RectTransform*>(&pill->GetTransform())) {
        node.bounds = rect->ScreenRect();
    }
}

void Notice::Update()
{
    GameObject* pill = _pill.Get();
    if (pill != nullptr && pill->ActiveSelf() && Time::RealtimeSinceStartup() >= _hideAt) {
        pill->SetActive(false);
    }
}

}  // namespace engine
