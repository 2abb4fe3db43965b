// One native ad slot on a page: it shows its loading state and registers
// with the pool when it becomes active, fills its views from the ad it is
// given and registers them with the ad, and leaves the pool when its page
// closes. It keeps the ad it shows, so that clicks on it still count. A
// slot that has had nothing to show for _loadingWait seconds of the game
// clock (offline, no fill) hides, rather than wait on "Ad loading…" with
// empty boxes; it stays in the pool, and shows again with an ad that comes
// later.
//
// A filled slot is one control for the keyboard and for screen readers: it
// joins the focus order, Enter presses it as a tap on its call to action
// would (not counted while an overlay covers it, as a tap would not be),
// and the tree names it "Ad: " and its headline in the app's language.
#pragma once

#include "app/ads/native/LoadedNative.h"
#include "app/ads/native/NativeAdBoxColliderDisabler.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/AccessibleNode.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app::ads::native {

class NativeAdController;

class NativeComponentsContainer final : public engine::Component,
                                        public engine::IFocusable,
                                        public engine::ISubmitHandler,
                                        public engine::IAccessibleSource {
public:
    // Seconds a slot waits for its first ad before it hides.
    static constexpr float kDefaultLoadingWait = 8.0f;

    NativeComponentsContainer();

    // Main thread: the pool hands over an ad.
    void SetFill(std::shared_ptr<LoadedNative> native);
    void SetLoadingState(bool isLoading);

    engine::GameObject* SetAdvertiserText(const std::string& text) { return SetText(_advertiserText, text); }
    engine::GameObject* SetBodyText(const std::string& text) { return SetText(_bodyText, text); }
    engine::GameObject* SetHeadlineText(const std::string& text) { return SetText(_headlineText, text); }
    engine::GameObject* SetButtonText(const std::string& text) { return SetText(_buttonText, text); }
    engine::GameObject* SetIconTexture(const std::shared_ptr<engine::Texture2D>& texture)
    {
        return SetTexture(_iconTexture, texture);
    }
    // Only the first texture is used. None for an empty list.
    std::optional<std::vector<engine::GameObject*>> SetImageTexture(
        const std::vector<std::shared_ptr<engine::Texture2D>>& textures);

    static engine::GameObject* SetText(const engine::Ref<engine::TextLabel>& label, const std::string& text);
    static engine::GameObject* SetTexture(const engine::Ref<engine::Image>& image,
                                          const std::shared_ptr<engine::Texture2D>& texture);
    static NativeAdBoxColliderDisabler* CreateDisabler(engine::GameObject& toCreateDisabler);

    const std::vector<engine::Ref<NativeAdBoxColliderDisabler>>& Disablers() const { return _disablers; }
    const LoadedNative* Shown() const { return _shown.get(); }
    // Hidden after waiting in vain.
    bool IsGivenUp() const { return _isGivenUp; }

    void Fields(engine::FieldVisitor& visitor) override;

    bool CanTakeFocus() const override;
    void OnFocusEnter() override {}
    void OnFocusLeave() override {}
    void OnSubmit() override;
    void DescribeAccessible(engine::AccessibleNode& node) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static NativeAdController* Pool();
    engine::Task<> GiveUpAfterTheWait();
    // The view a key press acts on: the call to action, or the first other
    // view that shows; null while the slot shows no ad.
    engine::GameObject* PressedView() const;

    std::vector<engine::Ref<NativeAdBoxColliderDisabler>> _disablers;
    engine::Ref<engine::GameObject> _loadingState;
    engine::Ref<engine::TextLabel> _advertiserText;
    engine::Ref<engine::TextLabel> _bodyText;
    engine::Ref<engine::TextLabel> _headlineText;
    engine::Ref<engine::TextLabel> _buttonText;
    engine::Ref<engine::Image> _iconTexture;
    engine::Ref<engine::Image> _imageTexture;
    std::shared_ptr<LoadedNative> _shown;
    float _loadingWait = kDefaultLoadingWait;
    bool _isGivenUp = false;
};

}  // namespace app::ads::native
