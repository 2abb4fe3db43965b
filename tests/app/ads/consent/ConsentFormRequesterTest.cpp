// The consent step against network A's consent service on a stepped
// dispatcher: one callback on the main thread in every outcome, failures
// logged and reported to the analytics service.
#include "app/ads/consent/ConsentFormRequester.h"
#include "app/ads/network_a/NetworkAFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/platform/Paths.h"
#include "sdk/analytics/AnalyticsService.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using app::ads::consent::ConsentFormRequester;

class ConsentFormRequesterTest : public apptest::NetworkAFixture {
protected:
    // The analytics reports are read from this folder. Pointing the engine's data path at the
    // temporary folder keeps each test's reports apart, and the destructor sets the path back to
    // empty because it is shared engine state.
    ConsentFormRequesterTest() { engine::Paths::SetPersistentDataPath(temporary.Path()); }
    ~ConsentFormRequesterTest() override { engine::Paths::SetPersistentDataPath({}); }

    ConsentFormRequester& MakeRequester()
    {
        engine::GameObject& object = engine::GameObject::Create("Consent");
        auto& requester = object.AddComponent<ConsentFormRequester>();
        // One frame passes so that the new component is set up before a test calls it.
        Rt().Frame();
        return requester;
    }

    // Both variables are captured by reference, so they must outlive the request. isOnMain starts
    // as true and is combined with each call's thread: one call on another thread turns it false
    // for good.
    std::function<void()> Counter(int& count, bool& isOnMain)
    {
        return [&count, &isOnMain] {
            ++count;
            isOnMain = isOnMain && engine::MainThread::IsMainThread();
        };
    }

    // The analytics service's reports, one object each.
    std::vector<nlohmann::json> Reports() const
    {
        std::vector<nlohmann::json> reports;
        std::ifstream file(temporary / std::string(sdk::analytics::AnalyticsService::FileName));
        // The file holds one JSON object per line. When it does not exist the loop does not run
        // and the result is empty, which is how a test sees that nothing was reported.
        for (std::string line; std::getline(file, line);) {
            reports.push_back(nlohmann::json::parse(line));
        }
        return reports;
    }
};

TEST_F(ConsentFormRequesterTest, EveryOutcomeRunsTheCallbackOnceOnTheMainThread)
{
    enum class Form { None, Answered, Fails };
    struct Case {
        const char* name;
        bool isRequired;
        bool isUpdateFailing;
        bool isFormFailing;
        // What is expected of the form, as opposed to the flags above, which drive the simulated
        // service. Answered is the one value for which the loop below expects the form to be up
        // and answers it.
        Form form;
        const char* errorLine;     // empty: none
        const char* reportedKind;  // empty: nothing reported
    };
    const Case cases[] = {
        {"no form needed", false, false, false, Form::None, "", ""},
        {"update fails", true, true, false, Form::None,
         "Consent information could not be updated: the consent server could not be reached.", "exception"},
        {"form dismissed", true, false, false, Form::Answered, "", ""},
        {"form fails", true, false, true, Form::Fails, "The consent form could not be loaded: its page failed to open.",
         "error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored choice and the reports are both kept in this folder. Without emptying it, the
        // answer given in "form dismissed" would keep the form from opening in "form fails", and
        // the report of "update fails" would be counted again.
        std::filesystem::remove_all(temporary.Path());
        std::filesystem::create_directories(temporary.Path());
        log->Clear();
        auto profile = QuickProfile();
        profile.isConsentRequired = c.isRequired;
        profile.isConsentUpdateFailing = c.isUpdateFailing;
        profile.isConsentFormFailing = c.isFormFailing;
        // The network must be started with the case's profile before the request is made, since a
        // request without a running network ends with an error of its own.
        StartNetwork(profile);
        ConsentFormRequester& requester = MakeRequester();
        int count = 0;
        bool isOnMain = true;
        requester.RequestConsent(Counter(count, isOnMain));
        // No frame has run since the request, so a callback made directly from RequestConsent
        // would show up here.
        EXPECT_EQ(count, 0) << "the callback waits for the service";
        Rt().RunFor(1.0);
        EXPECT_EQ(network->IsConsentFormShowing(), c.form == Form::Answered);
        // An open form holds the callback back for as long as it is up; the answer is what lets
        // the step end.
        if (c.form == Form::Answered) {
            EXPECT_EQ(count, 0) << "the form is still up";
            EXPECT_TRUE(network->AnswerConsentForm(true));
            Rt().RunFor(1.0);
        }
        EXPECT_EQ(count, 1);
        EXPECT_TRUE(isOnMain);
        const auto errors = log->Messages(engine::LogLevel::Error);
        // Both expected texts are plain C strings. Wrapping them in a string_view compares their
        // characters and not their addresses.
        if (std::string_view(c.errorLine).empty()) {
            EXPECT_TRUE(errors.empty());
        } else {
            EXPECT_EQ(errors, std::vector<std::string>{c.errorLine});
        }
        const auto reports = Reports();
        if (std::string_view(c.reportedKind).empty()) {
            EXPECT_TRUE(reports.empty());
        } else {
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0]["kind"], c.reportedKind);
            // The two kinds of report store their text under different keys: an "error" under
            // "condition", an "exception" under "message". In both, the text equals the logged
            // line.
            const char* textKey = std::string_view(c.reportedKind) == "error" ? "condition" : "message";
            EXPECT_EQ(reports[0][textKey], c.errorLine);
            if (std::string_view(c.reportedKind) == "error") {
                EXPECT_FALSE(reports[0]["stackTrace"].get<std::string>().empty());
            }
        }
        // Removes this case's requester, and the frame completes the removal, so the next case
        // starts with one requester in the scene.
        engine::Destroy(requester.GetGameObject());
        Rt().Frame();
    }
}

TEST_F(ConsentFormRequesterTest, TheServiceKeepsTheChoiceSoTheNextRunShowsNoForm)
{
    auto profile = QuickProfile();
    profile.isConsentRequired = true;
    StartNetwork(profile);
    ConsentFormRequester& requester = MakeRequester();
    int count = 0;
    bool isOnMain = true;
    requester.RequestConsent(Counter(count, isOnMain));
    Rt().RunFor(1.0);
    ASSERT_TRUE(network->AnswerConsentForm(false));
    Rt().RunFor(1.0);
    ASSERT_EQ(count, 1);

    // Starting the network again on the same data folder stands for the next run of the app. The
    // earlier refusal counts as a choice too, so the step ends without the form and the count goes
    // from 1 to 2.
    StartNetwork(profile);
    requester.RequestConsent(Counter(count, isOnMain));
    Rt().RunFor(1.0);
    EXPECT_FALSE(network->IsConsentFormShowing());
    EXPECT_EQ(count, 2);
}

TEST_F(ConsentFormRequesterTest, TheChoiceIsNeverWrittenThroughAPlantedLinkAndABrokenFileAsksAgainWithALogLine)
{
    namespace fs = std::filesystem;
    const fs::path file = temporary / "NetworkA" / "consent.txt";
    const fs::path victim = temporary / "victim.txt";
    fs::create_directories(file.parent_path());
    std::ofstream(victim) << "keep me";
    // Puts a link where the service keeps its temporary file. Writing through that link would
    // replace the text of the file it points at, so "keep me" shows whether that happened.
    fs::create_symlink(victim, file.string() + ".temp");
    auto profile = QuickProfile();
    profile.isConsentRequired = true;
    StartNetwork(profile);
    ConsentFormRequester& requester = MakeRequester();
    int count = 0;
    bool isOnMain = true;
    requester.RequestConsent(Counter(count, isOnMain));
    Rt().RunFor(1.0);
    // The symlink_status call looks at the link itself. A plain exists would follow it to the
    // other file, so it would answer for the target and not for the link.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file.string() + ".temp"))) << "the update removes the leftover";
    ASSERT_TRUE(network->AnswerConsentForm(true));
    Rt().RunFor(1.0);
    ASSERT_EQ(count, 1);
    std::ifstream victimIn(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victimIn), {}), "keep me");
    std::ifstream stored(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), "agreed\n");
    // Checks that the choice is stored as a file of its own. After a successful write the ".temp"
    // name must be gone as well.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(file.string() + ".temp")));

    // One text that is neither of the known choices and one empty file. Both must count as no
    // choice, so the form opens again, with a log line that names the file.
    for (const char* broken : {"maybe\n", ""}) {
        SCOPED_TRACE(broken);
        std::ofstream(file, std::ios::trunc) << broken;
        log->Clear();
        StartNetwork(profile);
        requester.RequestConsent(Counter(count, isOnMain));
        Rt().RunFor(1.0);
        EXPECT_TRUE(network->IsConsentFormShowing());
        EXPECT_TRUE(log->Contains("network A: the stored consent choice " + file.string() +
                                  " holds neither \"agreed\" nor \"declined\"; the form asks again"));
        // Ends the step so that no form is left open for the next round. The declined choice this
        // stores is overwritten by the next broken text.
        ASSERT_TRUE(network->AnswerConsentForm(false));
        Rt().RunFor(1.0);
    }
}

TEST_F(ConsentFormRequesterTest, ASecondRequestBeforeTheFirstEndsReplacesTheCallback)
{
    StartNetwork();
    ConsentFormRequester& requester = MakeRequester();
    int first = 0;
    int second = 0;
    bool isOnMain = true;
    requester.RequestConsent(Counter(first, isOnMain));
    requester.RequestConsent(Counter(second, isOnMain));
    // Long enough for both requests to have ended if each had kept its callback. Only the later
    // one is called, so a caller whose request is replaced hears nothing.
    Rt().RunFor(2.0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(ConsentFormRequesterTest, WithoutARunningNetworkTheStepStillEndsOnceWithTheErrorLogged)
{
    ConsentFormRequester& requester = MakeRequester();
    int count = 0;
    bool isOnMain = true;
    requester.RequestConsent(Counter(count, isOnMain));
    // With no network to wait for, the callback still does not run inside RequestConsent's own
    // time span of waiting on a service; two frames are enough for it to arrive.
    Rt().RunFrames(2);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(log->Messages(engine::LogLevel::Error),
              std::vector<std::string>{"Consent information could not be updated: network A is not running."});
    // Guards the index used in the next line, which would be invalid on an empty list.
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]["kind"], "exception");
}

TEST_F(ConsentFormRequesterTest, InstanceIsTheRequesterOfTheScene)
{
    ConsentFormRequester& requester = MakeRequester();
    EXPECT_EQ(ConsentFormRequester::Instance(), &requester);
}

}  // namespace
