/*
 * Tests how native ads travel from the network through the pool of the native ad controller into
 * slots on the screen. Create builds the ads controller with a native service that answers loads
 * by hand; Slot then adds a waiting slot, and Answer settles the oldest load and runs a frame so
 * that the result reaches the pool on the main thread. The pool holds the loaded ads and the list
 * of free slots that the tests count. The overlay tests then cover a filled slot with boxes and
 * watch whether its click area stays enabled.
 */
#include "app/ads/AdsController.h"
#include "app/ads/native/NativeAdController.h"
#include "app/ads/native/NativeComponentsContainer.h"
#include "app/ads/network_a/NetworkAController.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "sdk/network_a/native/NativeAds.h"
#include "sdk/network_b/NetworkB.h"
#include "support/AppFixture.h"
#include "tests/app/ads/QuietNetworkA.h"
#include "tests/sdk/network_b/NetworkBFixture.h"

#include <fmt/format.h>

#include <memory>
#include <thread>

namespace {

using app::ads::AdsController;
using app::ads::native::NativeAdController;
using app::ads::native::NativeComponentsContainer;
using engine::GameObject;
using sdk::network_a::NativeAdNetwork;
using sdk::network_a::NativeAnswer;

// A layer number, not a mask. Settings turns it into the mask 1 << 5, which is 32, while the
// overlays take the number itself.
constexpr int kOverlayLayer = 5;

// A slot with all six views, each with a box collider, and a loading state.
constexpr const char* kSlot = R"({"name": "Slot", "components": [
    {"type": "RectTransform", "sizeDelta": [900, 500]},
    {"type": "NativeComponentsContainer", "_loadingState": "Loading", "_advertiserText": "Advertiser",
     "_bodyText": "Body", "_headlineText": "Headline", "_buttonText": "Action", "_iconTexture": "Icon",
     "_imageTexture": "Image"}
  ], "children": [
    {"name": "Loading", "components": [{"type": "RectTransform"}]},
    {"name": "Advertiser", "components": [{"type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [800, 60]},
      {"type": "TextLabel"}, {"type": "BoxCollider", "useRectSize": true}]},
    {"name": "Body", "components": [{"type": "RectTransform", "anchoredPosition": [0, 100], "sizeDelta": [800, 60]},
      {"type": "TextLabel"}, {"type": "BoxCollider", "useRectSize": true}]},
    {"name": "Headline", "components": [{"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [800, 60]},
      {"type": "TextLabel"}, {"type": "BoxCollider", "useRectSize": true}]},
    {"name": "Action", "components": [{"type": "RectTransform", "anchoredPosition": [0, -100], "sizeDelta": [300, 80]},
      {"type": "TextLabel"}, {"type": "BoxCollider", "useRectSize": true}]},
    {"name": "Icon", "components": [{"type": "RectTransform", "anchoredPosition": [-350, -200], "sizeDelta": [80, 80]},
      {"type": "Image"}, {"type": "BoxCollider", "useRectSize": true}]},
    {"name": "Image", "components": [{"type": "RectTransform", "anchoredPosition": [100, -200], "sizeDelta": [400, 100]},
      {"type": "Image"}, {"type": "BoxCollider", "useRectSize": true}]}
  ]})";

// Builds the settings in code, so that the pool size and the native identifier can differ from
// test to test. An empty identifier stands for an app without a native ad unit.
std::shared_ptr<app::ads::GeneralAdSettings> Settings(int poolSize, std::string nativeAdId)
{
    auto settings = std::make_shared<app::ads::GeneralAdSettings>();
    auto networkA = std::make_shared<app::ads::NetworkAParameters>();
    app::ads::NetworkAKeys keys;
    keys.NativeAdId = std::move(nativeAdId);
    networkA->SetKeys(keys);
    networkA->SetNativePoolSize(poolSize);
    networkA->SetNativeDisablerLayer(1 << kOverlayLayer);
    settings->SetNetworkASettings(networkA);
    auto videoAds = std::make_shared<app::ads::VideoAdsParameters>();
    videoAds->SetGameId("1234567");
    settings->SetVideoAdsSettings(videoAds);
    return settings;
}

// The ads controller with network B offline and the native service
// answering by hand.
class NativeAdsTest : public apptest::AppFixture {
protected:
    // The asserts in this helper end the helper, not the test that called it. The network services
    // are made before the ads controller because the controller starts using them as soon as it
    // runs.
    void Create(int poolSize = 2, std::string nativeAdId = "neta-pub-0000000000000000/1000000005")
    {
        Write("Prefabs/Slot.json", kSlot);
        sdk::network_b::NetworkBProfile offline = sdktest::InstantProfile();
        offline.isOffline = true;
        networkB =
            std::make_unique<sdk::network_b::NetworkB>(offline, std::make_unique<sdk::network_b::SteppedDispatcher>());
        sdk::network_a::NativeAdOptions options;
        // Loads stay open until a test answers them, so the test decides the order and the moment
        // of each result.
        options.isManual = true;
        native = std::make_unique<NativeAdNetwork>(options);
        networkA = adstest::StartQuietNetworkA(temporary.Path() / "networkA", 0.0, networkAInitSeconds);
        GameObject::Create("Ads").AddComponent<AdsController>(Settings(poolSize, std::move(nativeAdId)));
        // Waits for the consent step to end, since loading begins after it, and only then is the
        // pool fetched from the controller.
        ASSERT_TRUE(Rt().RunUntil([] { return AdsController::Instance()->IsLoadingAds(); }, 600));
        pool = AdsController::Instance()->NativeAdController();
        ASSERT_NE(pool, nullptr);
        // Lets a test look at the time between the start of loading and the end of network A's
        // initialization, which the wait below would skip.
        if (!isWaitingForNetworkA) {
            return;
        }
        // The pool's first load follows network A's initialization, on the
        // main thread in the frame after it.
        ASSERT_TRUE(
            Rt().RunUntil([] { return AdsController::Instance()->NetworkAController()->IsInitialized(); }, 600));
        Rt().Frame();
    }
    ~NativeAdsTest() override
    {
        // The runtime goes first, and with it the scene whose components use the networks. The
        // services are released after that, and stopping network A comes last.
        runtime.reset();
        native.reset();
        networkB.reset();
        networkA.reset();
        sdk::network_a::AdNetwork::Stop();
    }

    // The slot goes under the fixture's canvas unless another parent is given. The frame lets it
    // start and register with the pool, so on return it is either filled or in the free list.
    NativeComponentsContainer& Slot(GameObject* parent = nullptr)
    {
        GameObject* original = engine::Resources::Load<GameObject>("Prefabs/Slot");
        EXPECT_NE(original, nullptr);
        GameObject& slot = engine::Instantiate(*original, parent != nullptr ? parent : canvas);
        Rt().Frame();
        return *slot.GetComponent<NativeComponentsContainer>();
    }
    // The network answers the oldest load; the answer reaches the pool on
    // the main thread in the next frame.
    void Answer(NativeAnswer answer)
    {
        // Fails when no load is open, so a test that answers more loads than were made stops being
        // silent about it.
        ASSERT_TRUE(native->AnswerNext(answer));
        Rt().Frame();
    }
    static bool IsLoadingShown(const NativeComponentsContainer& slot)
    {
        return slot.GetGameObject().Find("Loading")->ActiveSelf();
    }
    static std::string Headline(const NativeComponentsContainer& slot)
    {
        return slot.GetGameObject().Find("Headline")->GetComponent<engine::TextLabel>()->Text();
    }

    std::shared_ptr<sdk::network_a::AdNetwork> networkA;
    std::unique_ptr<sdk::network_b::NetworkB> networkB;
    std::unique_ptr<NativeAdNetwork> native;
    NativeAdController* pool = nullptr;
    // Create reads this and the flag below it, so a test has to set them before calling Create.
    double networkAInitSeconds = 0.0;
    bool isWaitingForNetworkA = true;
};

TEST_F(NativeAdsTest, ThePoolsFirstLoadWaitsForNetworkAsInitialization)
{
    networkAInitSeconds = 2.0;
    isWaitingForNetworkA = false;
    Create(2);
    auto* controller = AdsController::Instance()->NetworkAController();
    // A waiting slot is a second reason to load besides the empty pool. Neither may start a load
    // before network A is initialized.
    Slot();
    Rt().RunFrames(60);
    EXPECT_FALSE(controller->IsInitialized());
    EXPECT_EQ(native->LoadCount(), 0) << "neither the consent step's end nor a waiting slot loads before then";
    ASSERT_TRUE(Rt().RunUntil([controller] { return controller->IsInitialized(); }, 600));
    // The load is started on the main thread in the frame after the initialization, so the count
    // is read one frame later.
    Rt().Frame();
    EXPECT_EQ(native->LoadCount(), 1);
    EXPECT_TRUE(pool->IsLoading());
}

TEST_F(NativeAdsTest, WithNoSlotsThePoolLoadsUpToItsSizeAndEachTakenAdMakesRoomForOneMore)
{
    Create(2);
    EXPECT_EQ(native->LoadCount(), 1) << "one load at a time";
    // The first answer lets the second load start; the second brings the pool to its size of 2, so
    // no third load follows.
    Answer(NativeAnswer::Fill);
    Answer(NativeAnswer::Fill);
    EXPECT_EQ(pool->LoadedCount(), 2u);
    EXPECT_EQ(native->LoadCount(), 2) << "the pool is full";
    EXPECT_EQ(native->PendingCount(), 0u);

    NativeComponentsContainer& slot = Slot();
    EXPECT_FALSE(IsLoadingShown(slot)) << "filled at once from the queue";
    EXPECT_EQ(Headline(slot), "Test native ad 1");
    // Taking one ad leaves one in the pool of two, which makes room for a third load.
    EXPECT_EQ(native->LoadCount(), 3);
}

TEST_F(NativeAdsTest, SlotsWaitingBeforeAnyAdAreFilledInRegistrationOrderOldestAdFirst)
{
    // Both slots register before an ad arrives. Ad 1 must go to the first and ad 2 to the second,
    // so the order of the slots and the order of the ads are both checked.
    Create(2);
    NativeComponentsContainer& first = Slot();
    NativeComponentsContainer& second = Slot();
    EXPECT_TRUE(IsLoadingShown(first));
    EXPECT_TRUE(IsLoadingShown(second));
    Answer(NativeAnswer::Fill);
    EXPECT_FALSE(IsLoadingShown(first));
    EXPECT_TRUE(IsLoadingShown(second));
    Answer(NativeAnswer::Fill);
    EXPECT_FALSE(IsLoadingShown(second));
    EXPECT_EQ(Headline(first), "Test native ad 1");
    EXPECT_EQ(Headline(second), "Test native ad 2");
}

TEST_F(NativeAdsTest, ANoFillAnswerEndsNativeLoadingEvenForNewSlots)
{
    Create(2);
    Answer(NativeAnswer::NoFill);
    EXPECT_TRUE(pool->IsRecieveNoFill());
    NativeComponentsContainer& slot = Slot();
    // Well past the first retry delays and the slot's own wait. The load count staying at 1 shows
    // that a no-fill answer, unlike a network error, is not retried.
    Rt().RunFor(20.0);
    EXPECT_EQ(native->LoadCount(), 1);
    EXPECT_TRUE(slot.IsGivenUp()) << "with nothing to come the slot hides";
    EXPECT_FALSE(slot.GetGameObject().ActiveSelf());
}

struct SlotWaitCase {
    const char* name;
    // Seconds after the slot's start at which the network answers the
    // oldest load.
    std::vector<std::pair<double, NativeAnswer>> answers;
    bool isHiddenAfterTheWait;
    bool isShownAtTheEnd;
};

class NativeSlotWaitTest : public NativeAdsTest, public testing::WithParamInterface<SlotWaitCase> {};

TEST_P(NativeSlotWaitTest, ASlotWithNothingToShowHidesAfterItsWaitAndComesBackWithAnAd)
{
    Create(1);
    NativeComponentsContainer& slot = Slot();
    double elapsed = 0.0;
    // Moves the clock to an absolute time since the slot's start. The frame that Answer runs is
    // not added to elapsed; the half-second margins around the wait leave room for it.
    auto runTo = [&](double seconds) {
        Rt().RunFor(seconds - elapsed);
        elapsed = seconds;
    };
    // The slot is checked half a second before and after its wait. An answer time inside that
    // second would put elapsed past the earlier check and ask RunFor for a negative span, so the
    // cases keep clear of it.
    const double afterTheWait = NativeComponentsContainer::kDefaultLoadingWait + 0.5;
    auto answers = GetParam().answers;
    for (const auto& [at, answer] : answers) {
        if (at > afterTheWait) {
            break;
        }
        runTo(at);
        Answer(answer);
    }
    // Whatever was answered so far, the slot must still be active here. Even a no-fill does not
    // hide it early.
    runTo(NativeComponentsContainer::kDefaultLoadingWait - 0.5);
    EXPECT_TRUE(slot.GetGameObject().ActiveSelf()) << "the slot waits its time";
    runTo(afterTheWait);
    EXPECT_EQ(!slot.GetGameObject().ActiveSelf(), GetParam().isHiddenAfterTheWait);
    EXPECT_EQ(log->Contains("native ad slot 'Slot' had nothing to show"), GetParam().isHiddenAfterTheWait);
    // The second pass over the answers takes those that come after the wait. They show that a
    // hidden slot stays in line for an ad and becomes active again when one arrives.
    for (const auto& [at, answer] : answers) {
        if (at > afterTheWait) {
            runTo(at);
            Answer(answer);
        }
    }
    runTo(20.0);
    EXPECT_EQ(slot.GetGameObject().ActiveSelf(), GetParam().isShownAtTheEnd);
    if (GetParam().isShownAtTheEnd) {
        EXPECT_FALSE(IsLoadingShown(slot));
        EXPECT_TRUE(Headline(slot).starts_with("Test native ad ")) << Headline(slot);
    }
}

// In the last case the load fails at 1.0, the retry is open from about 3.0, and the slot hides
// when its wait ends. The fill at 12.0 answers that open retry and brings the slot back.
INSTANTIATE_TEST_SUITE_P(Cases, NativeSlotWaitTest,
                         testing::Values(SlotWaitCase{"OfflineItHides",
                                                      {{1.0, NativeAnswer::NetworkError},
                                                       {4.0, NativeAnswer::NetworkError}},
                                                      true,
                                                      false},
                                         SlotWaitCase{"WithNoFillItHides", {{1.0, NativeAnswer::NoFill}}, true, false},
                                         SlotWaitCase{"AnAdInTimeKeepsIt", {{3.0, NativeAnswer::Fill}}, false, true},
                                         SlotWaitCase{"AnAdAfterTheWaitShowsItAgain",
                                                      {{1.0, NativeAnswer::NetworkError}, {12.0, NativeAnswer::Fill}},
                                                      true,
                                                      true}),
                         [](const testing::TestParamInfo<SlotWaitCase>& test) { return std::string(test.param.name); });

TEST_F(NativeAdsTest, FailuresWaitTwoFourEightAndEightSecondsAndASuccessStartsOver)
{
    Create(1);
    // The delay doubles from 2 seconds and stays at 8. The fourth entry repeats 8000 to show that
    // it does not go on to 16000.
    const int expectedWaits[] = {2000, 4000, 8000, 8000};
    for (int wait : expectedWaits) {
        EXPECT_EQ(pool->NextRetryDelayMilliseconds(), wait);
        const int loads = native->LoadCount();
        Answer(NativeAnswer::NetworkError);
        // The two runs bracket the retry. For a wait of 2000 the clock stops at 1.9 seconds, where
        // no new load may exist, and then at 2.1, where there must be exactly one more.
        Rt().RunFor(wait / 1000.0 - 0.1);
        EXPECT_EQ(native->LoadCount(), loads) << "still waiting " << wait;
        Rt().RunFor(0.2);
        EXPECT_EQ(native->LoadCount(), loads + 1) << "retried after " << wait;
    }
    // The loop leaves a load open, and filling it must bring the next delay back from 8000 to
    // 2000.
    Answer(NativeAnswer::Fill);
    EXPECT_EQ(pool->NextRetryDelayMilliseconds(), 2000);
}

TEST_F(NativeAdsTest, AClickPutsAFilledSlotBackInLineAndAClickOnAFreeSlotIsIgnored)
{
    Create(2);
    NativeComponentsContainer& slot = Slot();
    Answer(NativeAnswer::Fill);
    ASSERT_NE(slot.Shown(), nullptr);
    // A reference to the ad in the slot, which the test clicks twice. The slot keeps showing that
    // ad after the first click, so the reference is still good for the second.
    auto& ad = *slot.Shown()->NativeAd;
    ASSERT_TRUE(ad.Click(*slot.GetGameObject().Find("Action")));
    Rt().Frame();
    EXPECT_EQ(pool->FreeContainerCount(), 1u) << "back at the end of the free list";
    EXPECT_EQ(Headline(slot), "Test native ad 1") << "keeps the clicked ad meanwhile";
    EXPECT_FALSE(IsLoadingShown(slot));

    // The ad itself accepts the second click, but the slot is already in the free list. Adding it
    // again would give a count of 2 and let one slot take two ads.
    ASSERT_TRUE(ad.Click(*slot.GetGameObject().Find("Action")));
    Rt().Frame();
    EXPECT_EQ(pool->FreeContainerCount(), 1u) << "a free slot's click changes nothing";

    // The click put the slot in line, so the next ad goes straight to it and replaces the clicked
    // one, which empties the free list.
    Answer(NativeAnswer::Fill);
    EXPECT_EQ(pool->FreeContainerCount(), 0u);
    EXPECT_EQ(Headline(slot), "Test native ad 2");
}

TEST_F(NativeAdsTest, AClickAfterTheSlotsPageHasGoneIsIgnored)
{
    Create(2);
    NativeComponentsContainer& slot = Slot();
    Answer(NativeAnswer::Fill);
    // The shared pointer keeps the loader alive after the slot is destroyed, so that its clicked
    // event can still be raised.
    std::shared_ptr<sdk::network_a::AdLoader> loader = slot.Shown()->AdLoader;
    engine::Destroy(slot.GetGameObject());
    Rt().Frame();
    // The SDK still raises the clicked event of the ad's loader, from its
    // own thread; the handler must not reach the destroyed slot.
    std::thread sdkThread([&] { loader->OnNativeAdClicked.Invoke(*loader); });
    sdkThread.join();
    Rt().Frame();
    // The destroyed slot must not come back into the free list, where the next ad would be handed
    // to it.
    EXPECT_EQ(pool->FreeContainerCount(), 0u);
}

TEST_F(NativeAdsTest, LoadsAnsweredOnTheSdksThreadFillSlotsOnTheMainThread)
{
    Create(2);
    NativeComponentsContainer& slot = Slot();
    // The service is answered directly and not through Answer, because Answer would run a frame at
    // once and hide the moment between the report and its handling.
    std::thread sdkThread([&] { native->AnswerNext(NativeAnswer::Fill); });
    sdkThread.join();
    EXPECT_TRUE(IsLoadingShown(slot)) << "nothing changes on the SDK's thread";
    Rt().Frame();
    EXPECT_FALSE(IsLoadingShown(slot));
}

TEST_F(NativeAdsTest, ALoadAnsweredOnTheSdksThreadAfterThePoolHasGoneReachesNothing)
{
    Create(2);
    NativeComponentsContainer& slot = Slot();
    // The pool goes with the ads controller while its load is still open.
    engine::DestroyImmediate(AdsController::Instance()->GetGameObject());
    // The pool was destroyed together with the ads controller, so this plain pointer no longer
    // leads anywhere and is cleared.
    pool = nullptr;
    // The answer itself succeeds: the load is still open in the service although the pool that
    // asked for it is gone. The slot was not destroyed, so it can show whether the answer had an
    // effect.
    std::thread sdkThread([&] { EXPECT_TRUE(native->AnswerNext(NativeAnswer::Fill)); });
    sdkThread.join();
    Rt().Frame();
    EXPECT_TRUE(IsLoadingShown(slot)) << "the answer must not reach the gone pool";
}

TEST_F(NativeAdsTest, WithoutANativeAdUnitNothingLoadsAndSlotsKeepTheirLoadingState)
{
    // The empty string is the native identifier. Everything else is set up as usual, and the
    // waiting slot would otherwise cause a load.
    Create(2, "");
    NativeComponentsContainer& slot = Slot();
    Rt().RunFor(3.0);
    EXPECT_EQ(native->LoadCount(), 0);
    EXPECT_TRUE(IsLoadingShown(slot));
}

TEST_F(NativeAdsTest, AnEmptyTextHidesItsViewAndLeavesItUnregistered)
{
    Create(2);
    NativeComponentsContainer& slot = Slot();
    // The headline is the one field given. The other texts stay empty and there are no textures,
    // so each kind of missing content is covered by one ad.
    sdk::network_a::NativeAdContent content;
    content.headline = "Only a headline";
    auto loader = sdk::network_a::AdLoader::ForNativeAd("id");
    auto ad = std::make_shared<sdk::network_a::NativeAd>(content, loader);
    auto* image = slot.GetGameObject().Find("Image")->GetComponent<engine::Image>();
    // Remembered before the fill, since an ad without image textures must leave the view's own
    // sprite in place and not clear it.
    const auto spriteBefore = image->GetSprite();
    // The ad is put into the slot directly, without the pool, so the test controls its content.
    // The loader goes along with it, as in ads that come from the pool.
    slot.SetFill(std::make_shared<app::ads::native::LoadedNative>(loader, ad));
    EXPECT_FALSE(slot.GetGameObject().Find("Body")->ActiveSelf());
    EXPECT_TRUE(slot.GetGameObject().Find("Headline")->ActiveSelf());
    EXPECT_EQ(ad->RegisteredCount(), 1u) << "only the headline is registered";
    EXPECT_EQ(image->GetSprite(), spriteBefore) << "no image textures: the main image stays";
    // The body's view was not registered with the ad, so a click on it is refused.
    EXPECT_FALSE(ad->Click(*slot.GetGameObject().Find("Body")));
}

// Overlays over the slot's call-to-action: UI boxes of the overlay layer.
class NativeOverlayTest : public NativeAdsTest {
protected:
    // An overlay is a box with a layer and a collider that takes its size from the rectangle. The
    // layer can be changed to build one that should not count.
    GameObject& Overlay(const std::string& name, GameObject& under, int layer = kOverlayLayer)
    {
        GameObject& overlay = Box(name, under);
        overlay.SetLayer(layer);
        overlay.AddComponent<engine::BoxCollider>().SetUseRectSize(true);
        return overlay;
    }
    // The position matches the slot's call-to-action at (0, -100). At 600 by 300 the box is larger
    // than the button's 300 by 80, so it covers it completely.
    GameObject& Box(const std::string& name, GameObject& under)
    {
        GameObject& object = GameObject::Create(name, &under);
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.SetAnchoredPosition({0, -100});
        rect.SetSizeDelta({600, 300});
        return object;
    }
    // A separate canvas with its own sorting order, which decides whether what lies on it is above
    // or below the slot.
    GameObject& CanvasOfOrder(const std::string& name, int order)
    {
        GameObject& object = GameObject::Create(name);
        object.AddComponent<engine::RectTransform>();
        object.AddComponent<engine::Canvas>().SetSortingOrder(order);
        return object;
    }
    // The click area is the button's collider. It is switched off as a component while the button
    // itself stays visible.
    bool IsActionClickable(NativeComponentsContainer& slot)
    {
        return slot.GetGameObject().Find("Action")->GetComponent<engine::BoxCollider>()->IsEnabled();
    }
};

TEST_F(NativeOverlayTest, TwoOverlaysSwitchTheClickAreaOffUntilBothHaveLeft)
{
    Create(2);
    // The slot's canvas gets order 0 and the dialogs get 10, so both overlays are clearly above
    // it.
    canvas->GetComponent<engine::Canvas>()->SetSortingOrder(0);
    NativeComponentsContainer& slot = Slot();
    Answer(NativeAnswer::Fill);
    ASSERT_TRUE(IsActionClickable(slot));
    GameObject& above = CanvasOfOrder("Dialogs", 10);
    GameObject& first = Overlay("MessageBox", above);
    GameObject& second = Overlay("ShareSheet", above);
    Rt().Frame();
    EXPECT_FALSE(IsActionClickable(slot));
    EXPECT_FALSE(slot.Shown()->NativeAd->Click(*slot.GetGameObject().Find("Action"))) << "taps do not count";
    engine::Destroy(first);
    // One overlay is gone but the other still covers the button. Enabling the click area on the
    // first departure would make it clickable underneath.
    Rt().Frame();
    EXPECT_FALSE(IsActionClickable(slot));
    engine::Destroy(second);
    Rt().Frame();
    EXPECT_TRUE(IsActionClickable(slot));
}

struct OverlayCase {
    std::string name;
    int canvasOrder;
    int layer;
    bool isDisabling;
};
// GoogleTest finds this function through the type's namespace and prints the case's name in its
// messages, where it would otherwise print the raw bytes of the structure.
void PrintTo(const OverlayCase& overlay, std::ostream* out)
{
    *out << overlay.name;
}

class NativeOverlayCaseTest : public NativeOverlayTest, public testing::WithParamInterface<OverlayCase> {};

TEST_P(NativeOverlayCaseTest, OnlyOverlaysOfTheLayerAtTheSlotsCanvasLevelOrAboveCount)
{
    Create(2);
    // The slot's canvas has order 5 in each case, so the canvas orders 10, 5 and 1 lie above,
    // level with and below it.
    canvas->GetComponent<engine::Canvas>()->SetSortingOrder(5);
    NativeComponentsContainer& slot = Slot();
    Answer(NativeAnswer::Fill);
    GameObject& other = CanvasOfOrder("Other", GetParam().canvasOrder);
    Overlay("Overlay", other, GetParam().layer);
    Rt().Frame();
    EXPECT_EQ(IsActionClickable(slot), !GetParam().isDisabling);
}

// The level case shows that an equal order counts as covering. OtherLayer uses the highest order,
// so its layer alone must keep it from counting.
INSTANTIATE_TEST_SUITE_P(Cases, NativeOverlayCaseTest,
                         testing::Values(OverlayCase{"Above", 10, kOverlayLayer, true},
                                         OverlayCase{"SameLevel", 5, kOverlayLayer, true},
                                         OverlayCase{"LowerCanvas", 1, kOverlayLayer, false},
                                         OverlayCase{"OtherLayer", 10, 2, false}),
                         [](const auto& testCase) { return testCase.param.name; });

TEST(NativeLayerMaskTest, ALayerCountsWhenItsBitIsInTheMask)
{
    using app::ads::native::IsLayerInMask;
    // The mask 1 << 5 is 32, with bit 5 set and bit 0 clear. The second argument is a layer number
    // and not another mask.
    EXPECT_TRUE(IsLayerInMask(1 << 5, 5));
    EXPECT_FALSE(IsLayerInMask(1 << 5, 0));
    // A 32-bit mask has the layers 0 to 31. Shifting by 32 is undefined for a 32-bit integer, so
    // the range has to be checked before the shift.
    EXPECT_FALSE(IsLayerInMask(32, 32)) << "out of range";
    // Layer 31 is the sign bit, so its mask is a negative number. It still has to count as set.
    EXPECT_TRUE(IsLayerInMask(static_cast<std::int32_t>(0x80000000u), 31));
    // The mask -1 has every bit set, so the negative layer number is what must cause the refusal.
    EXPECT_FALSE(IsLayerInMask(-1, -1));
}

}  // namespace
