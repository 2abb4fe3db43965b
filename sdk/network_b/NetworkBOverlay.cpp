/*
 * Builds one root canvas holding a full-screen ad and a banner strip, both hidden at first, and
 * later only fills them in and switches them on or off. Create makes the root and calls Build,
 * which keeps references to the parts that change. ShowAd and ShowBanner write the given state
 * into those parts before activating them, and may be called again to refresh it. In the other
 * direction, taps and frame times leave as events, so no timing or skip rules are kept here.
 */
#include "sdk/network_b/NetworkBOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/localization/AccessibleName.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/TextLabel.h"
#include "sdk/network_b/NetworkBTypes.h"

#include <algorithm>

namespace sdk::network_b {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

constexpr Color kViolet = Color::FromHex(0x2a1450f5);
constexpr Color kDeepViolet = Color::FromHex(0x1a0b33ff);
constexpr Color kAmber = Color::FromHex(0xffb020ff);
constexpr Color kPale = Color::FromHex(0xf3eaffff);

// With both anchors at one point, `size` is the object's own size. With anchors {0, 0} and {1, 1}
// the object follows its parent, and a zero `size` then fills the parent exactly.
RectTransform& Place(GameObject& object, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                     Vector2 size)
{
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

engine::Image& Fill(GameObject& object, Color color)
{
    auto& image = object.AddComponent<engine::Image>();
    image.SetColor(color);
    return image;
}

engine::TextLabel& Text(GameObject& parent, const std::string& name, const std::string& text, float size, Color color)
{
    GameObject& object = GameObject::Create(name, &parent);
    Place(object, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& label = object.AddComponent<engine::TextLabel>();
    // The network draws at its own sizes, whatever the app's text size.
    label.SetFollowsTextScale(false);
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetHorizontalAlignment(engine::HorizontalAlignment::Center);
    label.SetVerticalAlignment(engine::VerticalAlignment::Middle);
    // The label covers its whole parent, so as a raycast target it would take the taps meant for
    // the button beneath it.
    label.SetRaycastTarget(false);
    return label;
}

// A filled box with a centred caption that raises `event` when tapped.
GameObject& TapArea(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                    Color color, const std::string& caption, Color captionColor, engine::Event<>& event)
{
    GameObject& object = GameObject::Create(name, &parent);
    Place(object, anchor, anchor, {0.5f, 0.5f}, position, size);
    engine::Image& image = Fill(object, color);
    auto& button = object.AddComponent<engine::Button>();
    button.SetTargetGraphic(&image);
    // The event is captured by reference and raised at tap time, so handlers subscribed after the
    // button was built are called too.
    button.OnClick.Subscribe([&event] { event.Invoke(); });
    if (!caption.empty()) {
        Text(object, "Label", caption, 44.0f, captionColor);
    }
    return object;
}

}  // namespace

engine::Vector2 NetworkBOverlay::BannerPixels(int screenWidth)
{
    // The smaller density wins: a screen 1080 wide could fit 1080 / 420 = 2.57, so 2 is used and
    // the banner is 840 x 100. At 315 wide the density is 0.75, giving 315 x 37.5. A width of zero
    // or less counts as 1, which keeps the result positive.
    const float density = std::min(kBannerDensity, static_cast<float>(std::max(screenWidth, 1)) / kBannerPoints.x);
    return {kBannerPoints.x * density, kBannerPoints.y * density};
}

NetworkBOverlay& NetworkBOverlay::Create()
{
    GameObject& root = GameObject::Create("NetworkB Overlay");
    root.AddComponent<RectTransform>();
    root.AddComponent<engine::CanvasScaler>();
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.SetSortingOrder(kSortingOrder);
    if (engine::Scene* scene = root.GetScene()) {
        scene->KeepAcrossScenes(root);
    }
    auto& overlay = root.AddComponent<NetworkBOverlay>();
    // Build must follow AddComponent, because it hangs its children on this component's object and
    // binds the buttons to this component's events.
    overlay.Build();
    return overlay;
}

void NetworkBOverlay::Build()
{
    GameObject& root = GetGameObject();

    // The buttons' handlers refer to this component's events: the buttons
    // live on its own children, so they never outlive it.
    GameObject& ad = GameObject::Create("Ad", &root);
    Place(ad, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Fill(ad, kViolet);                      // catches every tap that misses the buttons
    ad.AddComponent<engine::FocusScope>();  // and holds the keyboard focus while it shows
    GameObject& frame = GameObject::Create("Frame", &ad);
    // The creative inside is 860 x 1160, which leaves 20 units of amber showing on each side as
    // the border.
    Place(frame, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {900, 1200});
    Fill(frame, kAmber);
    GameObject& creative =
        TapArea(frame, "Creative", {0.5f, 0.5f}, {0, 0}, {860, 1160}, kDeepViolet, "", kPale, OnCreativeClick);
    GameObject& badge = GameObject::Create("Badge", &creative);
    Place(badge, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 160}, {360, 360});
    Fill(badge, kAmber);
    // The badge lies over the creative's button, so it must let taps through for them to count as
    // clicks on the ad.
    badge.GetComponent<engine::Image>()->SetRaycastTarget(false);
    Text(badge, "Letter", "B", 260.0f, kDeepViolet);
    _title = Text(creative, "Title", "", 52.0f, kPale);
    // The label is as large as the creative and centres its text, so moving it down 260 puts the
    // title below the badge, whose lower edge is at 160 - 180 = -20.
    _title->GetGameObject().GetComponent<RectTransform>()->SetAnchoredPosition({0, -260});

    GameObject& track = GameObject::Create("Track", &ad);
    Place(track, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.5f}, {0, 330}, {900, 24});
    Fill(track, kDeepViolet).SetRaycastTarget(false);
    GameObject& progress = GameObject::Create("Progress", &track);
    Place(progress, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    engine::Image& bar = Fill(progress, kAmber);
    bar.SetRaycastTarget(false);
    // As a filled image the bar keeps its full size and draws only a share of it from the left, so
    // ShowAd can pass its 0 to 1 progress straight in.
    bar.SetType(engine::ImageType::Filled);
    bar.SetFillMethod(engine::FillMethod::Horizontal);
    bar.SetFillOrigin(engine::FillOrigin::Left);
    bar.SetFillAmount(0.0f);
    _progress = bar;

    // Measured from the right edge, Skip spans 300 to 40 units and Close 175 to 45, so the two
    // overlap and must not be active together; ShowAd sees to that.
    _skip = TapArea(ad, "Skip", {1, 1}, {-170, -110}, {260, 110}, kDeepViolet, "Skip", kAmber, OnSkipClick);
    _close = TapArea(ad, "Close", {1, 1}, {-110, -110}, {130, 130}, kAmber, "X", kDeepViolet, OnCloseClick);
    // The cross and the network's own "Skip" are named for screen readers
    // in the app's language.
    _close.Get()->AddComponent<engine::AccessibleName>().SetString({{"Dialogs", "CloseAd"}});
    _skip.Get()->AddComponent<engine::AccessibleName>().SetString({{"Dialogs", "SkipAd"}});
    ad.SetActive(false);
    _ad = ad;

    // Drawn at kBannerDesign units and scaled to its size on the screen when
    // shown: it stays inside the strip that the pages keep free for it.
    GameObject& banner =
        TapArea(root, "Banner", {0.5f, 0.0f}, {0, 0}, kBannerDesign, kViolet, "", kPale, OnBannerClick);
    // TapArea centres the pivot; moving it to the bottom edge makes the strip stand on the
    // screen's edge.
    banner.GetComponent<RectTransform>()->SetPivot({0.5f, 0.0f});
    GameObject& mark = GameObject::Create("Badge", &banner);
    Place(mark, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {10, 0}, {80, 80});
    Fill(mark, kAmber).SetRaycastTarget(false);
    Text(mark, "Letter", "B", 60.0f, kDeepViolet);
    _bannerText = Text(banner, "Text", "", 36.0f, kPale);
    // Keeps the text clear of the badge, which starts at 10 and is 80 wide, so ends at 90.
    _bannerText->GetGameObject().GetComponent<RectTransform>()->SetOffsetMin({100, 0});
    banner.SetActive(false);
    _banner = banner;
}

void NetworkBOverlay::ShowAd(const AdFrame& frame)
{
    if (!_ad) {
        return;
    }
    _title->SetText(frame.title);
    _progress->SetFillAmount(frame.progress);
    // Close takes precedence: when the frame allows both, only the cross is shown.
    _skip->SetActive(frame.canSkip && !frame.canClose);
    _close->SetActive(frame.canClose);
    _ad->SetActive(true);
}

void NetworkBOverlay::HideAd()
{
    if (_ad) {
        _ad->SetActive(false);
    }
}

bool NetworkBOverlay::IsAdVisible() const
{
    return _ad && _ad->ActiveInHierarchy();
}

void NetworkBOverlay::ShowBanner(BannerPosition position, const std::string& text)
{
    if (!_banner) {
        return;
    }
    auto* rect = _banner->GetComponent<RectTransform>();
    const bool isTop = position == BannerPosition::TopCenter;
    rect->SetAnchorMin({0.5f, isTop ? 1.0f : 0.0f});
    rect->SetAnchorMax({0.5f, isTop ? 1.0f : 0.0f});
    // Anchor and pivot share the same edge, so the strip touches that edge and the scaling below
    // shrinks or grows it towards the screen's middle.
    rect->SetPivot({0.5f, isTop ? 1.0f : 0.0f});
    rect->SetAnchoredPosition({0, 0});
    const auto* scaler = GetGameObject().GetComponent<engine::CanvasScaler>();
    const float canvasScale = scaler != nullptr ? scaler->ScaleFactorFor(static_cast<float>(engine::Screen::Width()),
                                                                         static_cast<float>(engine::Screen::Height()))
                                                : 1.0f;
    // The canvas multiplies everything by its own scale, so that factor is divided out to reach
    // the wanted pixels. On a screen 1080 wide with a canvas scale of 0.5, this is 100 / (100 x
    // 0.5) = 2, and 100 design units become 100 pixels.
    const float scale =
        canvasScale > 0.0f ? BannerPixels(engine::Screen::Width()).y / (kBannerDesign.y * canvasScale) : 1.0f;
    rect->SetLocalScale({scale, scale, 1.0f});
    _bannerText->SetText(text);
    _banner->SetActive(true);
}

void NetworkBOverlay::HideBanner()
{
    if (_banner) {
        _banner->SetActive(false);
    }
}

bool NetworkBOverlay::IsBannerVisible() const
{
    return _banner && _banner->ActiveInHierarchy();
}

void NetworkBOverlay::Update()
{
    // Raised whether or not an ad or banner is visible, since only those children are switched off
    // and the root stays active.
    OnFrame.Invoke(engine::Time::UnscaledDeltaTime());
}

}  // namespace sdk::network_b
