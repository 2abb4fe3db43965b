/*
 * Drives the ads controller through its public requests while both ad networks are simulated and
 * fake units stand first in the waterfalls. A test builds the scene with Create, marks fakes as
 * loaded, asks for an ad and ends it by hand; the answers arrive through callbacks that Record
 * turns into lines of text. Time moves only when a test runs frames, which also run network B's
 * waiting jobs. Most tests are about the gate that refuses requests while an ad shows and during
 * the cool-down after a watched one. The rest cover focus changes, consent, banners, missing
 * settings and the privacy marks on requests.
 */
#include "app/ads/AdPrivacy.h"
#include "app/ads/AdsController.h"
#include "app/ads/network_a/InterAd.h"
#include "app/ads/network_a/NetworkAController.h"
#include "app/ads/network_b/InterAd.h"
#include "app/ads/network_b/VideoAdsController.h"
#include "app/pages/AdRequests.h"
#include "app/settings/UserSettings.h"
#include "engine/platform/Paths.h"
#include "sdk/network_b/NetworkB.h"
#include "support/AppFixture.h"
#include "tests/app/ads/FakeAdUnits.h"
#include "tests/app/ads/QuietNetworkA.h"
#include "tests/sdk/network_b/NetworkBFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using adstest::FakeAd;
using adstest::FakeBanner;
using adstest::Journal;
using app::ads::AdsController;
using app::ads::AdsResult;
using app::ads::GeneralAdSettings;

// Smallest settings that name both networks. The result is still the caller's to change, which
// Create uses to set the child-directed and test flags before the controller gets it.
std::shared_ptr<GeneralAdSettings> Settings(float coolDown = 5.0f)
{
    auto settings = std::make_shared<GeneralAdSettings>();
    settings->SetAdCoolDown(coolDown);
    settings->SetNetworkASettings(std::make_shared<app::ads::NetworkAParameters>());
    auto videoAds = std::make_shared<app::ads::VideoAdsParameters>();
    videoAds->SetGameId("1234567");
    settings->SetVideoAdsSettings(videoAds);
    return settings;
}

// The controller in a scene, with network B's service on a stepped
// dispatcher (offline unless a test says otherwise) and fake units of each
// full-screen format at the front of the waterfalls.
class AdsControllerTest : public apptest::AppFixture {
protected:
    // Builds the scene in the order the controller needs: both networks first, then the
    // controller, then the fakes. The three flags of the fixture are read here once, so a test
    // sets them before this call. An ASSERT that fails in here leaves only Create, not the test.
    void Create(sdk::network_b::NetworkBProfile profile = OfflineProfile(), float coolDown = 5.0f)
    {
        auto stepped = std::make_unique<sdk::network_b::SteppedDispatcher>();
        // Kept as a plain pointer before ownership moves into the service below; it is valid only
        // as long as that service lives.
        jobs = stepped.get();
        service = std::make_unique<sdk::network_b::NetworkB>(std::move(profile), std::move(stepped));
        networkA = adstest::StartQuietNetworkA(temporary.Path() / "networkA");
        // Changes a copy of the running profile and hands it back, leaving its other values as
        // they were. The no-fill outcome gets weight 0.
        if (isNetworkAFilling) {
            sdk::network_a::SimulationProfile filling = networkA->Profile();
            filling.fillWeight = 1.0;
            filling.noFillWeight = 0.0;
            networkA->SetProfile(filling);
        }
        std::shared_ptr<GeneralAdSettings> settings = Settings(coolDown);
        settings->SetIsChildDirected(isChildDirected);
        // Test mode gives network A's units the network's test identifiers.
        settings->SetIsTestAds(isTestAds);
        controller = &engine::GameObject::Create("Ads").AddComponent<AdsController>(settings);
        // Adding last still puts the fakes first, because the networks' own units join only when
        // the consent step ends, and that is waited for below.
        controller->AppOpenWaterfall().AddLastToWaterfall(appOpen);
        controller->InterWaterfall().AddLastToWaterfall(inter);
        controller->RewardWaterfall().AddLastToWaterfall(reward);
        // The consent step ends after a few frames; then the networks start.
        ASSERT_TRUE(Rt().RunUntil([this] { return controller->IsLoadingAds(); }, 600));
    }
    // The runtime goes first, because the controller lives in it and works with both networks;
    // they are released only afterwards. The child-directed mark and the user settings are shared
    // by the whole process and would otherwise leak into the next test. The fakes are members, so
    // they outlive this body and the waterfalls that refer to them.
    ~AdsControllerTest() override
    {
        app::ads::AdPrivacy::SetChildDirected(false);
        app::settings::UserSettings::Current().Reload();
        runtime.reset();
        service.reset();
        networkA.reset();
        sdk::network_a::AdNetwork::Stop();
    }

    static sdk::network_b::NetworkBProfile OfflineProfile()
    {
        sdk::network_b::NetworkBProfile profile = sdktest::InstantProfile();
        profile.isOffline = true;
        return profile;
    }

    // Runs network B's waiting jobs and then one engine frame, in that order, so the frame finds
    // their results. Work queued during a frame runs at the start of the next, hence two by
    // default. Needs jobs to be set, normally by Create.
    void Frames(int count = 2)
    {
        for (int i = 0; i < count; ++i) {
            jobs->RunAll();
            Rt().Frame();
        }
    }
    // Steps whole frames until the engine's clock has passed the target, so it can overshoot by
    // part of a frame. Network B's jobs keep running meanwhile.
    void AdvanceSeconds(double seconds)
    {
        const double end = engine::Time::RealtimeSinceStartup() + seconds;
        while (engine::Time::RealtimeSinceStartup() < end) {
            Frames(1);
        }
    }

    // Makes a callback that appends its name and the result to heard: Record("inter") answered
    // with NotReady adds "inter NotReady". The order of the lines is the order in which callers
    // were answered.
    std::function<void(AdsResult)> Record(std::string name)
    {
        return [this, name](AdsResult result) { heard.push_back(name + " " + std::string(engine::EnumName(result))); };
    }

public:
    // The members from here on are public because the functions in the format cases reach the
    // fakes from outside the class.
    bool isChildDirected = false;
    bool isTestAds = false;
    bool isNetworkAFilling = false;
    // Must stay above the three fakes, which are built with it and share it.
    Journal journal;
    FakeAd appOpen{"app-open", journal};
    FakeAd inter{"inter", journal};
    FakeAd reward{"reward", journal};
    std::vector<std::string> heard;
    // Owned by its game object, so it is gone once the runtime is reset.
    AdsController* controller = nullptr;
    sdk::network_b::SteppedDispatcher* jobs = nullptr;
    std::unique_ptr<sdk::network_b::NetworkB> service;
    std::shared_ptr<sdk::network_a::AdNetwork> networkA;
};

// Plain functions rather than pointers to members: the undefined-behaviour
// checker of some compilers misreads calls through those in a derived fixture.
using Request = void (*)(AdsController&, app::ads::AdsResultAction);
using UnitOf = FakeAd& (*)(AdsControllerTest&);
// Describes one full-screen format by how to request it and which fake answers, so that the gate
// tests can be written once for the three formats.
struct FormatCase {
    std::string name;
    Request request;
    UnitOf unit;
};
// GoogleTest finds this by its name and prints the case with it; otherwise it would print the raw
// bytes of the struct.
void PrintTo(const FormatCase& format, std::ostream* out)
{
    *out << format.name;
}

// Sends requests through the format under test, so a test body says RequestAd and Unit without
// knowing which of the three it runs for.
class GateTest : public AdsControllerTest, public testing::WithParamInterface<FormatCase> {
protected:
    FakeAd& Unit() { return GetParam().unit(*this); }
    void RequestWith(app::ads::AdsResultAction action) { GetParam().request(*controller, std::move(action)); }
    void RequestAd(std::string name) { RequestWith(Record(std::move(name))); }
};

TEST_P(GateTest, WhileAnAdShowsEveryRequestOfAnyFormatIsRefusedWithoutTouchingAWaterfall)
{
    Create();
    Frames();
    // With the three fakes loaded, a refusal can only come from the gate and not from an empty
    // waterfall.
    appOpen.isLoaded = inter.isLoaded = reward.isLoaded = true;
    RequestAd("first");
    ASSERT_TRUE(Unit().IsShowing());
    // Drops what the first request wrote, so a later entry can only come from a refused one.
    journal.clear();

    controller->ShowAppOpenAd(Record("app-open"));
    controller->ShowInterAd(Record("inter"));
    controller->ShowRewardAd(Record("reward"));
    // The first request is missing here because its ad is still showing: a caller is answered when
    // the ad ends, while a refused one is answered at once.
    EXPECT_EQ(heard, (std::vector<std::string>{"app-open NotReady", "inter NotReady", "reward NotReady"}));
    EXPECT_TRUE(journal.empty()) << "no unit was asked";

    Unit().Finish(AdsResult::Error);
    EXPECT_EQ(heard.back(), "first Error");
    EXPECT_TRUE(controller->IsGateOpen()) << "after an error the next request may show at once";
}

TEST_P(GateTest, AfterAWatchedAdEveryFormatIsRefusedForTheCoolDown)
{
    Create();
    Frames();
    appOpen.isLoaded = inter.isLoaded = reward.isLoaded = true;
    RequestAd("first");
    Unit().Finish(AdsResult::Watched);
    ASSERT_FALSE(controller->IsGateOpen());

    controller->ShowInterAd(Record("inter"));
    controller->ShowRewardAd(Record("reward"));
    controller->ShowAppOpenAd(Record("app-open"));
    EXPECT_EQ(heard,
              (std::vector<std::string>{"first Watched", "inter NotReady", "reward NotReady", "app-open NotReady"}));
    // The cool-down is 5 seconds: after 4.5 the gate is still shut, and after 0.6 more, 5.1 in
    // all, it is open. The gap on either side leaves room for the part of a frame by which a step
    // may overshoot.
    AdvanceSeconds(4.5);
    EXPECT_FALSE(controller->IsGateOpen());
    AdvanceSeconds(0.6);
    EXPECT_TRUE(controller->IsGateOpen());
    heard.clear();
    // Loaded again, so that the gate alone decides whether the ad shows.
    Unit().isLoaded = true;
    RequestAd("again");
    EXPECT_TRUE(Unit().IsShowing());
}

TEST_P(GateTest, TheCallerHearsBeforeTheGateOpensSoARequestFromTheCallbackIsRefused)
{
    Create();
    Frames();
    Unit().isLoaded = true;
    std::vector<std::string> inside;
    // The callback asks for another ad while it is still being answered itself. The nested request
    // is refused on the spot, so its line follows directly after the outer one.
    RequestWith([&](AdsResult result) {
        inside.push_back(std::string(engine::EnumName(result)));
        RequestWith([&](AdsResult nested) { inside.push_back("nested " + std::string(engine::EnumName(nested))); });
    });
    // A unit with an ad ready proves that the nested NotReady comes from the gate. The outer
    // result is NotReady, which starts no cool-down, so the gate is open as soon as the callback
    // has returned.
    Unit().isLoaded = true;
    Unit().Finish(AdsResult::NotReady);
    EXPECT_EQ(inside, (std::vector<std::string>{"NotReady", "nested NotReady"}));
    EXPECT_TRUE(controller->IsGateOpen());
}

// The lambdas capture nothing and therefore convert to the plain function pointers of the case.
// The written return type FakeAd& is needed: without it a lambda would return by value, not the
// fixture's own unit.
INSTANTIATE_TEST_SUITE_P(
    Formats, GateTest,
    testing::Values(
        FormatCase{"AppOpen",
                   [](AdsController& ads, app::ads::AdsResultAction action) { ads.ShowAppOpenAd(std::move(action)); },
                   [](AdsControllerTest& fixture) -> FakeAd& { return fixture.appOpen; }},
        FormatCase{"Inter",
                   [](AdsController& ads, app::ads::AdsResultAction action) { ads.ShowInterAd(std::move(action)); },
                   [](AdsControllerTest& fixture) -> FakeAd& { return fixture.inter; }},
        FormatCase{"Reward",
                   [](AdsController& ads, app::ads::AdsResultAction action) { ads.ShowRewardAd(std::move(action)); },
                   [](AdsControllerTest& fixture) -> FakeAd& { return fixture.reward; }}),
    [](const auto& testCase) { return testCase.param.name; });

// An empty waterfall answers at once and starts neither an ad nor a cool-down. A request without a
// callback must get through the same path.
TEST_F(AdsControllerTest, NothingLoadedIsNotReadyAndLeavesTheGateOpen)
{
    Create();
    controller->ShowInterAd(Record("inter"));
    controller->ShowInterAd();  // no callback
    EXPECT_EQ(heard, (std::vector<std::string>{"inter NotReady"}));
    EXPECT_TRUE(controller->IsGateOpen());
    EXPECT_FALSE(controller->IsAdShowing());
}

TEST_F(AdsControllerTest, LosingFocusShowsALoadedAppOpenAdAndGainingFocusNeverRequests)
{
    Create();
    Frames();
    appOpen.isLoaded = true;
    // Gaining the focus comes first, with an ad loaded, so a show here would be seen in the count
    // before the loss of focus causes the real one.
    Rt().QueueFocusChange(true);
    Frames();
    EXPECT_EQ(appOpen.showCount, 0);
    Rt().QueueFocusChange(false);
    Frames();
    EXPECT_TRUE(appOpen.IsShowing());
    // The ad itself takes the focus away and gives it back: both refused.
    appOpen.isLoaded = true;
    Rt().QueueFocusChange(true);
    Rt().QueueFocusChange(false);
    Frames();
    EXPECT_EQ(appOpen.showCount, 1);
}

// The call names no controller: the controller must have connected itself to the static call point
// during Create.
TEST_F(AdsControllerTest, AHiddenPageAsksThroughThePageShellsCallPoint)
{
    Create();
    Frames();
    inter.isLoaded = true;
    app::AdRequests::InterstitialAfterPageHide();
    EXPECT_TRUE(inter.IsShowing());
}

// Sets the scene up by hand, because Create waits until the consent step is over and this test
// looks at the time before. No fakes are added either, so both waterfalls are empty when the
// requests are made.
TEST_F(AdsControllerTest, BeforeTheConsentStepEndsNoUnitJoinsAndNothingLoads)
{
    auto stepped = std::make_unique<sdk::network_b::SteppedDispatcher>();
    jobs = stepped.get();
    service = std::make_unique<sdk::network_b::NetworkB>(sdktest::InstantProfile(), std::move(stepped));
    // With 2.0 here the consent step is still open after the first second and over after three in
    // total, which is where the two checks of IsLoadingAds stand.
    networkA = adstest::StartQuietNetworkA(temporary.Path() / "networkA", 2.0);
    controller = &engine::GameObject::Create("Ads").AddComponent<AdsController>(Settings());
    AdvanceSeconds(1.0);
    EXPECT_FALSE(controller->IsLoadingAds());
    controller->ShowInterAd(Record("inter"));
    controller->ShowRewardAd(Record("reward"));
    EXPECT_EQ(heard, (std::vector<std::string>{"inter NotReady", "reward NotReady"}));
    EXPECT_TRUE(controller->IsGateOpen());
    EXPECT_EQ(service->LoadRequestCount(), 0) << "network B is not even initialized";
    EXPECT_FALSE(service->IsInitialized());
    AdvanceSeconds(2.0);
    EXPECT_TRUE(controller->IsLoadingAds());
    // Loading goes through the stepped dispatcher, so a few rounds of jobs and frames are needed
    // before requests can be counted.
    Frames(4);
    EXPECT_GT(service->LoadRequestCount(), 0);
}

TEST_F(AdsControllerTest, TheLoadModPagesCallPointAsksForOneRewardedAd)
{
    Create();
    reward.isLoaded = true;
    app::AdRequests::RewardedBeforeMod();
    EXPECT_TRUE(reward.IsShowing());
    EXPECT_EQ(reward.showCount, 1);
    // Counts are never negative, so a sum of zero means neither of the other formats was shown.
    EXPECT_EQ(inter.showCount + appOpen.showCount, 0);
}

TEST_F(AdsControllerTest, NetworkBsUnitsComeAfterTheFirstAndServeWhenItHasNothing)
{
    Create(sdktest::InstantProfile());
    Frames(4);
    ASSERT_TRUE(controller->IsLoadingAds());
    auto& networkB = *controller->VideoAdsController();
    ASSERT_TRUE(networkB.InterAd().IsLoaded());
    inter.isLoaded = true;
    controller->ShowInterAd(Record("inter"));
    EXPECT_TRUE(inter.IsShowing()) << "the unit added first is asked first";
    // NotReady starts no cool-down, so the next request is let through at once. The fake has
    // nothing loaded any more, and the waterfall moves on to network B.
    inter.Finish(AdsResult::NotReady);

    controller->ShowInterAd(Record("inter"));
    Frames();
    EXPECT_TRUE(service->IsShowingAd());
    EXPECT_EQ(service->ShowingPlacement(), "Interstitial_Android");
    EXPECT_TRUE(controller->IsAdShowing());
    service->CloseAd();  // not closable yet: ignored
    // After 2.1 seconds the skip is accepted. A skipped interstitial is heard as Watched, and so
    // it starts the cool-down.
    AdvanceSeconds(2.1);
    service->SkipAd();
    Frames();
    EXPECT_EQ(heard, (std::vector<std::string>{"inter NotReady", "inter Watched"}));
    EXPECT_FALSE(controller->IsGateOpen()) << "cooling down";
}

TEST_F(AdsControllerTest, TheFirstBannerOfNetworkBIsShownAtTheBottom)
{
    Create(sdktest::InstantProfile());
    Frames(6);
    EXPECT_TRUE(service->IsBannerVisible());
    controller->HideBanner();
    EXPECT_FALSE(service->IsBannerVisible());
    // Showing again is checked only after some frames, while hiding takes effect at once.
    controller->ShowBanner();
    Frames();
    EXPECT_TRUE(service->IsBannerVisible());
}

TEST_F(AdsControllerTest, WithNetworkBOfflineEveryRequestIsNotReadyAndNothingLoads)
{
    Create();
    Frames(4);
    EXPECT_EQ(service->LoadRequestCount(), 0);
    controller->ShowInterAd(Record("inter"));
    controller->ShowRewardAd(Record("reward"));
    controller->ShowAppOpenAd(Record("app-open"));
    EXPECT_EQ(heard, (std::vector<std::string>{"inter NotReady", "reward NotReady", "app-open NotReady"}));
    EXPECT_FALSE(service->IsBannerVisible());
}

TEST_F(AdsControllerTest, WithoutSettingsTheAppRunsWithoutAdsAndSaysWhy)
{
    // Neither Create nor a network is used, so jobs stays null; frames must be run on the runtime
    // directly, as Frames would go through that pointer.
    controller = &engine::GameObject::Create("Ads").AddComponent<AdsController>();
    Rt().Frame();
    bool isNamed = false;
    for (const auto& line : log->Lines()) {
        isNamed = isNamed || line.message.find("AdsController has no adSettings") != std::string::npos;
    }
    EXPECT_TRUE(isNamed);
    // The request must still be answered, or a caller waiting for the result would wait forever.
    controller->ShowRewardAd(Record("reward"));
    EXPECT_EQ(heard, (std::vector<std::string>{"reward NotReady"}));
}

// What the networks' stand-ins recorded of the requests made so far.
struct RecordedRequests {
    int count = 0;
    int nonPersonalized = 0;
    int childDirected = 0;
};

// Network A hands out its records by format, so the four are added up here.
RecordedRequests NetworkARequests(const sdk::network_a::AdNetwork& network)
{
    RecordedRequests seen;
    for (auto format : {sdk::network_a::AdFormat::AppOpen, sdk::network_a::AdFormat::Interstitial,
                        sdk::network_a::AdFormat::Rewarded, sdk::network_a::AdFormat::Banner}) {
        for (const sdk::network_a::RequestRecord& record : network.Requests(format)) {
            ++seen.count;
            seen.nonPersonalized += record.IsNonPersonalized ? 1 : 0;
            seen.childDirected += record.IsChildDirected ? 1 : 0;
        }
    }
    return seen;
}

// Network B keeps one list for its formats and holds the marks in a privacy part of the record.
RecordedRequests NetworkBRequests(const sdk::network_b::NetworkB& network)
{
    RecordedRequests seen;
    for (const sdk::network_b::RequestRecord& record : network.Requests()) {
        ++seen.count;
        seen.nonPersonalized += record.privacy.isNonPersonalized ? 1 : 0;
        seen.childDirected += record.privacy.isChildDirected ? 1 : 0;
    }
    return seen;
}

TEST_F(AdsControllerTest, AChildDirectedAppMarksEveryRequestOfBothNetworksAndNeverShowsAnAppOpenAd)
{
    isChildDirected = true;
    isTestAds = true;
    Create(sdktest::InstantProfile());
    AdvanceSeconds(1.0);
    appOpen.isLoaded = true;
    // Losing the focus would show a loaded app-open ad in an app that is not child-directed, so
    // the loaded fake makes this a real trial.
    Rt().QueueFocusChange(false);
    Frames();
    controller->ShowAppOpenAd(Record("app-open"));
    EXPECT_EQ(appOpen.showCount, 0) << "neither the focus nor a request shows one";
    EXPECT_EQ(heard, std::vector<std::string>{"app-open NotReady"});
    EXPECT_TRUE(networkA->Requests(sdk::network_a::AdFormat::AppOpen).empty()) << "none is even loaded";
    const RecordedRequests a = NetworkARequests(*networkA);
    const RecordedRequests b = NetworkBRequests(*service);
    // The counts are checked first, because with no requests at all the equalities below would
    // hold as 0 = 0.
    EXPECT_GT(a.count, 0);
    EXPECT_GT(b.count, 0);
    EXPECT_EQ(a.childDirected, a.count);
    EXPECT_EQ(b.childDirected, b.count);
}

TEST_F(AdsControllerTest, TurningPersonalisedAdsOffMarksTheNextRequestOfBothNetworks)
{
    enginetest::TemporaryFolder data;
    // The settings are read again from an empty folder, so the test starts from the defaults and
    // its change is not written among the user's own data.
    engine::Paths::SetPersistentDataPath(data.Path());
    app::settings::UserSettings::Current().Reload();
    isTestAds = true;
    isNetworkAFilling = true;
    Create(sdktest::InstantProfile());
    AdvanceSeconds(1.0);
    const RecordedRequests beforeA = NetworkARequests(*networkA);
    const RecordedRequests beforeB = NetworkBRequests(*service);
    ASSERT_GT(beforeA.count, 0);
    ASSERT_GT(beforeB.count, 0);
    EXPECT_EQ(beforeA.nonPersonalized + beforeB.nonPersonalized, 0) << "personalised ads are on by default";
    EXPECT_FALSE(app::ads::AdPrivacy::Current().isNonPersonalized);

    // Changed while the controller is running: the new choice must reach the next request without
    // building the units again.
    app::settings::UserSettings::Current().SetPersonalisedAds(false);
    // Each network's interstitial unit loads again.
    controller->NetworkAController()->InterAd->LoadAd();
    controller->VideoAdsController()->InterAd().LoadAd();
    Frames();
    const RecordedRequests afterA = NetworkARequests(*networkA);
    const RecordedRequests afterB = NetworkBRequests(*service);
    ASSERT_GT(afterA.count, beforeA.count);
    ASSERT_GT(afterB.count, beforeB.count);
    // Since no request was marked before, the marks must equal the number of new requests: with 4
    // before and 6 after, exactly 2 carry one. More would mean an old record had changed, fewer
    // that a new request went out unmarked.
    EXPECT_EQ(afterA.nonPersonalized, afterA.count - beforeA.count) << "every later request, and no earlier one";
    EXPECT_EQ(afterB.nonPersonalized, afterB.count - beforeB.count) << "every later request, and no earlier one";
    EXPECT_EQ(afterA.childDirected + afterB.childDirected, 0);
    // Cleared before the folder is deleted at the end of the test; the fixture's destructor then
    // reloads the settings without it.
    engine::Paths::SetPersistentDataPath({});
}

}  // namespace
