/*
 * Builds one canvas in the constructor, with a full-screen ad, a consent form and a banner that
 * all start hidden; the Show and Hide methods then fill those objects and switch them on and off.
 * The objects are held through Ref handles, which are checked for null before each update because
 * the scene can go before the view does. Taps travel the other way, through `_actions`, which the
 * button callbacks read at the moment of the tap, so SetActions may come after the build.
 */
#include "sdk/network_a/OverlayView.h"

#include "engine/core/CoreContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/localization/AccessibleName.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ColorContrast.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/TextLabel.h"
#include "sdk/network_a/BannerStrip.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace sdk::network_a {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// With both anchors equal, `size` is the panel's own size around that point. The panels that cover
// the whole canvas pass anchors (0, 0) and (1, 1) with a size of (0, 0), which adds nothing to the
// stretched area.
GameObject& Panel(const char* name, GameObject& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 size,
                  Vector2 position = {0, 0})
{
    GameObject& object = GameObject::Create(name, &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return object;
}

// An image that takes raycasts stops taps from reaching what lies under it. The ad, the form and
// the banner need that; the picture inside the ad does not.
engine::Image& Fill(GameObject& object, Color color, bool blocksInput)
{
    auto& image = object.AddComponent<engine::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(blocksInput);
    return image;
}

engine::TextLabel& Label(const char* name, GameObject& parent, Vector2 anchor, Vector2 size, Vector2 position,
                         float fontSize, std::string text)
{
    GameObject& object = Panel(name, parent, anchor, anchor, size, position);
    auto& label = object.AddComponent<engine::TextLabel>();
    // The network draws at its own sizes, whatever the app's text size.
    label.SetFollowsTextScale(false);
    label.SetFontSize(fontSize);
    label.SetHorizontalAlignment(engine::HorizontalAlignment::Center);
    label.SetVerticalAlignment(engine::VerticalAlignment::Middle);
    label.SetWordWrapping(true);
    // A caption that took raycasts would catch the taps meant for the button under it.
    label.SetRaycastTarget(false);
    label.SetText(std::move(text));
    return label;
}

GameObject& TextButton(const char* name, GameObject& parent, Vector2 anchor, Vector2 size, Vector2 position,
                       Color color, std::string text, std::function<void()> onClick)
{
    GameObject& object = Panel(name, parent, anchor, anchor, size, position);
    Fill(object, color, true);
    auto& button = object.AddComponent<engine::Button>();
    button.OnClick.Subscribe(std::move(onClick));
    Label("Label", object, {0.5f, 0.5f}, size, {0, 0}, 56.0f, std::move(text));
    return object;
}

// A made-up picture per advertiser: a colour drawn from its name.
Color PictureColor(const std::string& advertiser)
{
    // The hash is the same for equal names within a run, so an advertiser keeps its colour from
    // frame to frame. The standard does not promise the same value in another run or library.
    const std::size_t hash = std::hash<std::string>{}(advertiser);
    // Hue runs from 0 to just under 6, one unit for each palette entry. A hash remainder of 90
    // gives hue 1.5 and x = 0.5, which picks {0.5, 1, 0} and returns (0.55, 0.85, 0.25).
    const float hue = static_cast<float>(hash % 360) / 60.0f;
    const float x = 1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f);
    const Color palette[] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
    const Color c = palette[static_cast<int>(hue) % 6];
    // Maps each channel from 0..1 to 0.25..0.85, which avoids both full black and full brightness.
    return {0.25f + 0.6f * c.r, 0.25f + 0.6f * c.g, 0.25f + 0.6f * c.b, 1.0f};
}

}  // namespace

// The width caps the density: 1080 pixels would allow 3.375, so the limit of 2 holds and the
// banner is 640 x 100; 480 pixels allow 1.5, which gives 480 x 75. A width of zero or less counts
// as 1, so the result stays positive.
engine::Vector2 OverlayView::BannerPixels(int screenWidth)
{
    const BannerSize size = BannerSize::Standard();
    const float density =
        std::min(kBannerDensity, static_cast<float>(std::max(screenWidth, 1)) / static_cast<float>(size.Width));
    return {static_cast<float>(size.Width) * density, static_cast<float>(size.Height) * density};
}

// Only the height is compared, since the design and the standard banner have the same proportions
// and the width follows. On a 540-pixel screen with a canvas scale of 0.5 the banner should be
// 84.375 pixels high, so the scale is 84.375 / (100 * 0.5) = 1.6875. A canvas scale of zero or
// less returns 1 instead of dividing by it.
float OverlayView::BannerScale(int screenWidth, float canvasScale)
{
    if (canvasScale <= 0.0f) {
        return 1.0f;
    }
    return BannerPixels(screenWidth).y / (kBannerDesign.y * canvasScale);
}

OverlayView::OverlayView()
{
    Build();
}

OverlayView::~OverlayView()
{
    // The scene may have gone with its runtime already.
    if (!engine::CoreContext::HasActive()) {
        return;
    }
    if (GameObject* root = Root()) {
        engine::Destroy(*root);
    }
}

GameObject* OverlayView::Root() const
{
    return _root.Get();
}

// The button callbacks capture `this`, which ties these objects to the life of the view; the
// destructor destroys the root, and the rest with it.
void OverlayView::Build()
{
    GameObject& root = GameObject::Create(RootName);
    root.AddComponent<RectTransform>();
    auto& scaler = root.AddComponent<engine::CanvasScaler>();
    scaler.SetReferenceResolution({1080, 1920});
    // Matching the width alone keeps the canvas 1080 units wide on every screen, so the 1000-unit
    // labels fit, while its height varies with the screen's shape.
    scaler.SetMatchWidthOrHeight(0.0f);
    root.AddComponent<engine::Canvas>().SetSortingOrder(SortingOrder);
    if (engine::Scene* scene = root.GetScene()) {
        // Without this a scene change would take the overlay away while the view still uses it.
        scene->KeepAcrossScenes(root);
    }
    _root = root;

    GameObject& full = Panel("FullScreenAd", root, {0, 0}, {1, 1}, {0, 0});
    Fill(full, {0.08f, 0.08f, 0.1f, 1.0f}, true);
    // The ad and the form hold the keyboard focus while they show.
    full.AddComponent<engine::FocusScope>();
    _picture = Fill(Panel("Picture", full, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 800}, {0, 150}), {1, 1, 1, 1}, false);
    _advertiser = Label("Advertiser", full, {0.5f, 0.5f}, {1000, 140}, {0, 700}, 80.0f, "");
    _tagline = Label("Tagline", full, {0.5f, 0.5f}, {1000, 200}, {0, -420}, 52.0f, "");
    // The badge hangs from the top edge, the countdown stands on the bottom edge and the cross
    // sits in the top right corner, so they keep their distance from the edges when the canvas
    // height changes.
    _badge = Label("TestAd", full, {0.5f, 1.0f}, {400, 90}, {-300, -80}, 44.0f, "Test ad");
    _countdown = Label("Countdown", full, {0.5f, 0.0f}, {1000, 120}, {0, 200}, 52.0f, "");
    _closeButton =
        TextButton("CloseButton", full, {1.0f, 1.0f}, {140, 140}, {-100, -100}, {0.3f, 0.3f, 0.35f, 1.0f}, "X", [this] {
            // Empty until SetActions has been called; calling an empty std::function would throw.
            if (_actions.close) {
                _actions.close();
            }
        });
    // The cross says nothing to a screen reader: its name does, in the
    // app's language.
    _closeButton.Get()->AddComponent<engine::AccessibleName>().SetString({{"Dialogs", "CloseAd"}});
    full.SetActive(false);
    _fullScreen = full;

    GameObject& form = Panel("ConsentForm", root, {0, 0}, {1, 1}, {0, 0});
    Fill(form, {0.95f, 0.95f, 0.97f, 1.0f}, true);
    form.AddComponent<engine::FocusScope>();
    Label("Title", form, {0.5f, 0.5f}, {1000, 160}, {0, 500}, 72.0f, "Your privacy")
        .SetColor({0.1f, 0.1f, 0.15f, 1.0f});
    Label("Text", form, {0.5f, 0.5f}, {960, 500}, {0, 120}, 44.0f,
          "This app and its ad partners use data about your device to show ads. You can agree or decline; "
          "you can change your choice later in the settings.")
        .SetColor({0.1f, 0.1f, 0.15f, 1.0f});
    // Both buttons only report the answer. The form stays up until HideConsentForm is called.
    TextButton("AgreeButton", form, {0.5f, 0.5f}, {700, 150}, {0, -300}, {0.2f, 0.45f, 0.85f, 1.0f}, "Agree", [this] {
        if (_actions.answerConsent) {
            _actions.answerConsent(true);
        }
    });
    TextButton("DeclineButton", form, {0.5f, 0.5f}, {700, 150}, {0, -500}, {0.55f, 0.55f, 0.6f, 1.0f}, "Decline",
               [this] {
                   if (_actions.answerConsent) {
                       _actions.answerConsent(false);
                   }
               });
    form.SetActive(false);
    _consentForm = form;

    // Drawn at kBannerDesign and scaled to its size on the screen when shown
    // (BannerScale): the banner is a view of the device, not of the canvas.
    GameObject& banner = Panel("Banner", root, {0.5f, 0.0f}, {0.5f, 0.0f}, kBannerDesign, {0, 0});
    // The pivot at the bottom centre makes the scale set in ShowBanners grow the banner upwards
    // from the screen's edge. With a centred pivot part of it would move off the bottom.
    banner.GetComponent<RectTransform>()->SetPivot({0.5f, 0.0f});
    _bannerImage = Fill(banner, {1, 1, 1, 1}, true);
    _bannerText = Label("Text", banner, {0.5f, 0.5f}, {kBannerDesign.x - 20, kBannerDesign.y - 10}, {0, 0}, 36.0f, "");
    banner.SetActive(false);
    _banner = banner;
}

void OverlayView::ShowFullScreen(const FullScreenFrame& frame)
{
    GameObject* full = _fullScreen.Get();
    if (full == nullptr) {
        return;
    }
    // Avoids setting texts and colours again when nothing has moved on. The active check makes a
    // panel that was switched off by other means show again.
    const bool isSame = _hasFrame && frame.advertiser == _lastFrame.advertiser &&
                        frame.closeInSeconds == _lastFrame.closeInSeconds &&
                        frame.rewardInSeconds == _lastFrame.rewardInSeconds && full->ActiveSelf();
    if (isSame) {
        return;
    }
    _lastFrame = frame;
    _hasFrame = true;
    full->SetActive(true);
    if (auto* label = _advertiser.Get()) {
        label->SetText(frame.advertiser);
    }
    if (auto* label = _tagline.Get()) {
        label->SetText(frame.tagline);
    }
    if (auto* picture = _picture.Get()) {
        picture->SetColor(PictureColor(frame.advertiser));
    }
    if (auto* badge = _badge.Get()) {
        badge->GetGameObject().SetActive(frame.isTestAd);
    }
    // Seconds are rounded up, so 4.2 reads "5" and the text does not reach 0 while time is left. A
    // rewarded ad speaks of its reward only, even while the close button is still waiting; other
    // formats show nothing once they can be closed.
    std::string countdown;
    if (frame.format == AdFormat::Rewarded && frame.rewardInSeconds > 0.0) {
        countdown = fmt::format("Reward in {} s", static_cast<int>(std::ceil(frame.rewardInSeconds)));
    } else if (frame.format == AdFormat::Rewarded) {
        countdown = "Reward earned";
    } else if (frame.closeInSeconds > 0.0) {
        countdown = fmt::format("Close in {} s", static_cast<int>(std::ceil(frame.closeInSeconds)));
    }
    if (auto* label = _countdown.Get()) {
        label->SetText(countdown);
    }
    if (GameObject* close = _closeButton.Get()) {
        // Depends on the close time alone, so a rewarded ad can be closable before its reward is
        // earned.
        close->SetActive(frame.closeInSeconds <= 0.0);
    }
}

void OverlayView::HideFullScreen()
{
    // Forgets the last frame, so the next ad is drawn in full even if it equals this one.
    _hasFrame = false;
    if (GameObject* full = _fullScreen.Get()) {
        full->SetActive(false);
    }
}

void OverlayView::ShowConsentForm()
{
    if (GameObject* form = _consentForm.Get()) {
        form->SetActive(true);
    }
}

void OverlayView::HideConsentForm()
{
    if (GameObject* form = _consentForm.Get()) {
        form->SetActive(false);
    }
}

void OverlayView::ShowBanners(const std::vector<BannerFrame>& banners)
{
    GameObject* banner = _banner.Get();
    if (banner == nullptr) {
        return;
    }
    banner->SetActive(!banners.empty());
    if (banners.empty()) {
        return;
    }
    if (auto* rect = banner->GetComponent<RectTransform>(); rect != nullptr && Root() != nullptr) {
        const auto* scaler = Root()->GetComponent<engine::CanvasScaler>();
        const float canvasScale = scaler != nullptr
                                      ? scaler->ScaleFactorFor(static_cast<float>(engine::Screen::Width()),
                                                               static_cast<float>(engine::Screen::Height()))
                                      : 1.0f;
        // Worked out on each call, so a resized or rotated screen is followed the next time
        // banners are shown.
        const float scale = BannerScale(engine::Screen::Width(), canvasScale);
        rect->SetLocalScale({scale, scale, 1.0f});
    }
    // There is a single strip, so only the first banner in the list, the bottom one, is drawn.
    const BannerFrame& frame = banners.front();
    const Color picture = PictureColor(frame.advertiser);
    if (auto* image = _bannerImage.Get()) {
        image->SetColor(picture);
    }
    if (auto* label = _bannerText.Get()) {
        label->SetText(frame.isTestAd ? "Test ad - " + frame.advertiser : frame.advertiser);
        // The picture's colour comes from the advertiser's name: the text
        // takes whichever of white and black reads on it.
        label->SetColor(engine::ReadableTextColor(picture));
    }
}

}  // namespace sdk::network_a
