/*
 * Carries a native ad slot from waiting to filled. Awake puts a collider disabler beside each
 * view, then Start shows the loading state and registers with the pool, which may call SetFill
 * before that call returns. SetFill writes the ad's texts and textures into the views, registers
 * the ones that show with the ad, and keeps the ad in _shown. That pointer is what the rest goes
 * by: the timed wait hides the slot only while it is null, and key presses and the accessible node
 * need it set.
 */
#include "app/ads/native/NativeComponentsContainer.h"

#include "app/ads/AdsController.h"
#include "app/ads/native/NativeAdController.h"
#include "app/ads/native/Texture2DConverterToSprite.h"
#include "app/ads/network_a/NetworkAController.h"
#include "app/pages/RectTransformExtensions.h"
#include "engine/async/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/localization/LocalizedString.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace app::ads::native {
namespace {

// A template's wait beyond this is a mistake.
constexpr float kLongestLoadingWait = 3600.0f;

}  // namespace

NativeComponentsContainer::NativeComponentsContainer() = default;

// _disablers, _shown and _isGivenUp are left out: they are run-time state that Awake, SetFill and
// the wait build up.
void NativeComponentsContainer::Fields(engine::FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("_loadingState", _loadingState);
    visitor.Field("_advertiserText", _advertiserText);
    visitor.Field("_bodyText", _bodyText);
    visitor.Field("_headlineText", _headlineText);
    visitor.Field("_buttonText", _buttonText);
    visitor.Field("_iconTexture", _iconTexture);
    visitor.Field("_imageTexture", _imageTexture);
    visitor.Field("_loadingWait", _loadingWait);
}

// Looked up afresh on each call, and null when any link of the chain is missing; callers then skip
// the pool.
NativeAdController* NativeComponentsContainer::Pool()
{
    AdsController* controller = AdsController::Instance();
    network_a::NetworkAController* networkA = controller != nullptr ? controller->NetworkAController() : nullptr;
    return networkA != nullptr ? networkA->NativeAdController.get() : nullptr;
}

void NativeComponentsContainer::Awake()
{
    engine::Component* views[] = {_advertiserText.Get(), _bodyText.Get(),    _headlineText.Get(),
                                  _buttonText.Get(),     _iconTexture.Get(), _imageTexture.Get()};
    for (engine::Component* view : views) {
        if (view != nullptr) {
            if (NativeAdBoxColliderDisabler* disabler = CreateDisabler(view->GetGameObject())) {
                _disablers.emplace_back(*disabler);
            }
        }
    }
}

void NativeComponentsContainer::Start()
{
    // The isfinite test is needed for NaN, which compares false with both bounds and would pass as
    // in range. 0 and 3600 are accepted; -1 or 3601 falls back to 8.
    if (!std::isfinite(_loadingWait) || _loadingWait < 0.0f || _loadingWait > kLongestLoadingWait) {
        engine::Log::ErrorFormat(
            "NativeComponentsContainer on '{}': _loadingWait {} is out of range (0 to {}); using {}",
            GetGameObject().Name(), _loadingWait, kLongestLoadingWait, kDefaultLoadingWait);
        _loadingWait = kDefaultLoadingWait;
    }
    // Must come before the registration: with an ad in stock, AddFreeNative fills this slot at
    // once and turns the loading state off, and setting it afterwards would cover the ad.
    SetLoadingState(true);
    if (NativeAdController* pool = Pool()) {
        pool->AddFreeNative(*this);
    }
    // Still null only if the pool had no ad for this slot; a slot filled during registration needs
    // no wait.
    if (_shown == nullptr) {
        GiveUpAfterTheWait().Forget();
    }
}

engine::Task<> NativeComponentsContainer::GiveUpAfterTheWait()
{
    // Tied to the destroy token, so the lines below do not run on a slot that was destroyed during
    // the wait.
    co_await engine::DelaySeconds(_loadingWait, DestroyToken());
    if (_shown == nullptr) {
        // Tells SetFill that the slot was hidden here, so that a late ad activates it again. The
        // pool is not told, and the slot keeps its place in the list.
        _isGivenUp = true;
        engine::Log::InfoFormat("native ad slot '{}' had nothing to show after {} s; hidden", GetGameObject().Name(),
                                _loadingWait);
        GetGameObject().SetActive(false);
    }
}

void NativeComponentsContainer::OnDestroy()
{
    if (NativeAdController* pool = Pool()) {
        pool->RemoveFreeNative(*this);
    }
}

void NativeComponentsContainer::SetLoadingState(bool isLoading)
{
    if (engine::GameObject* loading = _loadingState.Get()) {
        loading->SetActive(isLoading);
    }
}

void NativeComponentsContainer::SetFill(std::shared_ptr<LoadedNative> native)
{
    // Returns before anything changes, so the loading state and the ad on show stay as they are.
    if (native == nullptr || native->NativeAd == nullptr) {
        return;
    }
    SetLoadingState(false);
    // Only a slot hidden by the wait is activated; one that is inactive for another reason is left
    // so.
    if (_isGivenUp) {
        _isGivenUp = false;
        GetGameObject().SetActive(true);
    }
    sdk::network_a::NativeAd& ad = *native->NativeAd;
    // Each setter returns its view only when it has something to show, so hidden or unassigned
    // views are not registered with the ad.
    if (engine::GameObject* view = SetAdvertiserText(ad.GetAdvertiserText())) {
        ad.RegisterAdvertiserTextGameObject(*view);
    }
    if (engine::GameObject* view = SetBodyText(ad.GetBodyText())) {
        ad.RegisterBodyTextGameObject(*view);
    }
    if (engine::GameObject* view = SetHeadlineText(ad.GetHeadlineText())) {
        ad.RegisterHeadlineTextGameObject(*view);
    }
    if (engine::GameObject* view = SetButtonText(ad.GetCallToActionText())) {
        ad.RegisterCallToActionGameObject(*view);
    }
    if (engine::GameObject* view = SetIconTexture(ad.GetIconTexture())) {
        ad.RegisterIconImageGameObject(*view);
    }
    const auto images = SetImageTexture(ad.GetImageTextures());
    // The list can hold a single null, when the first texture is null or the image view is
    // unassigned, so its front is checked too.
    if (images && !images->empty() && images->front() != nullptr) {
        ad.RegisterImageGameObjects(*images);
    }
    // The old ad goes once the new one is up.
    _shown = std::move(native);
}

engine::GameObject* NativeComponentsContainer::SetText(const engine::Ref<engine::TextLabel>& label,
                                                       const std::string& text)
{
    engine::TextLabel* view = label.Get();
    if (view == nullptr) {
        return nullptr;
    }
    // Hiding the label keeps an earlier ad's text from staying up when the new ad has none.
    if (text.empty()) {
        view->GetGameObject().SetActive(false);
        return nullptr;
    }
    // The font size is fitted once to the label's box, then frozen at the
    // fitted size (in design units, so that the text scale is not applied
    // twice: the fitted size already holds it).
    view->SetAutoSizing(true);
    view->SetText(text);
    // Lays the text out now, so that the size read next is the one fitted to this text.
    view->ForceMeshUpdate();
    const float fitted = view->UsedFontSize();
    view->SetAutoSizing(false);
    view->SetFollowsTextScale(false);
    view->SetFontSize(fitted);
    view->GetGameObject().SetActive(true);
    return &view->GetGameObject();
}

engine::GameObject* NativeComponentsContainer::SetTexture(const engine::Ref<engine::Image>& image,
                                                          const std::shared_ptr<engine::Texture2D>& texture)
{
    engine::Image* view = image.Get();
    if (view == nullptr) {
        return nullptr;
    }
    if (texture == nullptr) {
        view->GetGameObject().SetActive(false);
        return nullptr;
    }
    view->SetSprite(Texture2DConverterToSprite::Convert(texture));
    view->GetGameObject().SetActive(true);
    return &view->GetGameObject();
}

std::optional<std::vector<engine::GameObject*>> NativeComponentsContainer::SetImageTexture(
    const std::vector<std::shared_ptr<engine::Texture2D>>& textures)
{
    if (textures.empty()) {
        return std::nullopt;
    }
    return std::vector<engine::GameObject*>{SetTexture(_imageTexture, textures.front())};
}

NativeAdBoxColliderDisabler* NativeComponentsContainer::CreateDisabler(engine::GameObject& toCreateDisabler)
{
    auto* targetRect = toCreateDisabler.GetComponent<engine::RectTransform>();
    if (targetRect == nullptr) {
        return nullptr;
    }
    // Created under the view's own parent, as a sibling, so the copied position means the same for
    // both.
    engine::GameObject& object =
        engine::GameObject::Create(toCreateDisabler.Name() + " BoxColliderDisabler", toCreateDisabler.Parent());
    auto& rect = object.AddComponent<engine::RectTransform>();
    RectTransformExtensions::CopySizeAndPosition(rect, *targetRect);
    // Given no size here: the disabler's Start finds this collider on its object and sizes it to
    // the view.
    object.AddComponent<engine::BoxCollider>();
    auto& disabler = object.AddComponent<NativeAdBoxColliderDisabler>();
    // Null when the view has no box collider; the disabler's test then fails for each overlay and
    // its count stays at 0.
    disabler.DependentCollider = toCreateDisabler.GetComponent<engine::BoxCollider>();
    return &disabler;
}

engine::GameObject* NativeComponentsContainer::PressedView() const
{
    if (_shown == nullptr || _shown->NativeAd == nullptr) {
        return nullptr;
    }
    // In order of preference. An ad without call to action text has its button hidden, so the
    // headline is taken next.
    const engine::Component* views[] = {_buttonText.Get(),   _headlineText.Get(), _iconTexture.Get(),
                                        _imageTexture.Get(), _bodyText.Get(),     _advertiserText.Get()};
    for (const engine::Component* view : views) {
        // Checks the parents too, so a slot that is itself hidden has no view to press and takes
        // no focus.
        if (view != nullptr && view->GetGameObject().ActiveInHierarchy()) {
            return &view->GetGameObject();
        }
    }
    return nullptr;
}

bool NativeComponentsContainer::CanTakeFocus() const
{
    return PressedView() != nullptr;
}

void NativeComponentsContainer::OnSubmit()
{
    if (engine::GameObject* view = PressedView()) {
        // The ad goes on living through the click, whatever the pool does.
        const std::shared_ptr<LoadedNative> shown = _shown;
        // The click can come back here through the pool: its clicked handler runs at once on the
        // main thread, AddFreeNative puts this slot back in the list, and SetFill may replace
        // _shown while Click is still running.
        shown->NativeAd->Click(*view);
    }
}

void NativeComponentsContainer::DescribeAccessible(engine::AccessibleNode& node)
{
    if (PressedView() == nullptr) {
        // Loading: its text says so.
        return;
    }
    // Both pointers hold here, since PressedView returns a view only when the slot has an ad.
    const sdk::network_a::NativeAd& ad = *_shown->NativeAd;
    const std::string& title = !ad.GetHeadlineText().empty() ? ad.GetHeadlineText() : ad.GetAdvertiserText();
    const std::string word = engine::LocalizedString{{"UI", "A11y.NativeAd"}}.GetLocalizedString();
    node.role = engine::AccessibleRole::Button;
    // With the word "Ad", an empty headline and the advertiser "Garden Shop", the name is "Ad:
    // Garden Shop"; with both empty it is "Ad" alone.
    node.name = title.empty() ? word : word + ": " + title;
    node.isFocusable = true;
    // Its texts are its name, as a button's are.
    node.children.clear();
}

}  // namespace app::ads::native
