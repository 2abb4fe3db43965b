/*
 * Checks a queue that lets one overlay show at a time. Ask requests a turn under a name and keeps
 * the ticket; the callback runs when the turn comes and adds the name to `shown`, and Close
 * releases the ticket so that the next in line can go. A table of short scripts covers the
 * ordering, and two more tests cover shutting the arbiter down and logging a failed show.
 */
#include "support/EngineFixture.h"

#include "engine/runtime/OverlayArbiter.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::OverlayArbiter;

// Overlays by name, each asking for its turn and recording when it shows.
// One marked "stale" is no longer due when its turn comes and gives it up;
// one marked "broken" fails as it shows.
class OverlayArbiterTest : public enginetest::EngineFixture {
protected:
    void Ask(const std::string& name)
    {
        // If nothing is showing, the callback runs inside Request, before the ticket is stored in
        // the map. It must therefore use its `ticket` parameter and not look itself up. The name
        // is captured by value because a waiting callback runs after Ask has returned.
        tickets[name] = Overlays().Request(name, [this, name](OverlayArbiter::Ticket ticket) {
            if (name.starts_with("broken")) {
                // Throwing ends the turn without a Release: the next overlay shows, or none does.
                throw std::runtime_error("no window");
            }
            if (name.starts_with("stale")) {
                Overlays().Release(ticket);
                return;
            }
            shown.push_back(name);
        });
    }
    // The map keeps the ticket after its release, so closing a name twice sends the same old
    // ticket again. A name that was never asked for makes at() throw.
    void Close(const std::string& name) { Overlays().Release(tickets.at(name)); }
    OverlayArbiter& Overlays() { return Rt().GetOverlays(); }

    std::map<std::string, OverlayArbiter::Ticket> tickets;
    std::vector<std::string> shown;
};

struct ArbiterCase {
    // Becomes part of the test's name, so it must be unique and hold just letters, digits or
    // underscores.
    const char* name;
    // "+x" asks for x, "-x" closes x (or withdraws it while it waits).
    std::vector<std::string> steps;
    std::vector<std::string> shown;
    const char* showingAtEnd;
    std::size_t waitingAtEnd;
};

class OverlayArbiterOrder : public OverlayArbiterTest, public testing::WithParamInterface<ArbiterCase> {};

TEST_P(OverlayArbiterOrder, ShowsOneOverlayAtATimeInTheOrderAsked)
{
    // No frame runs between steps, so turns pass on inside Request and Release. In "+ad",
    // "+stale", "+dialog", "-ad", the last step calls stale, which releases its own ticket
    // unrecorded, and dialog then shows, all within that one Release.
    for (const std::string& step : GetParam().steps) {
        if (step[0] == '+') {
            Ask(step.substr(1));
        } else {
            Close(step.substr(1));
        }
    }
    EXPECT_EQ(shown, GetParam().shown);
    EXPECT_EQ(Overlays().ShowingKind(), GetParam().showingAtEnd);
    EXPECT_EQ(Overlays().WaitingCount(), GetParam().waitingAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverlayArbiterOrder,
    testing::Values(
        ArbiterCase{"TheFirstShowsAtOnce", {"+ad"}, {"ad"}, "ad", 0},
        ArbiterCase{"TheSecondWaitsForTheFirst", {"+ad", "+dialog"}, {"ad"}, "ad", 1},
        ArbiterCase{"TheSecondShowsWhenTheFirstCloses", {"+ad", "+dialog", "-ad"}, {"ad", "dialog"}, "dialog", 0},
        ArbiterCase{"WaitingOnesShowInTheOrderAsked",
                    {"+ad", "+dialog", "+form", "-ad", "-dialog"},
                    {"ad", "dialog", "form"},
                    "form",
                    0},
        ArbiterCase{
            "OneNoLongerDueGivesItsTurnToTheNext", {"+ad", "+stale", "+dialog", "-ad"}, {"ad", "dialog"}, "dialog", 0},
        ArbiterCase{"OneWithdrawnWhileWaitingNeverShows", {"+ad", "+dialog", "-dialog", "-ad"}, {"ad"}, "", 0},
        ArbiterCase{"OneThatFailsToShowGivesItsTurnToTheNext",
                    {"+ad", "+broken", "+dialog", "-ad"},
                    {"ad", "dialog"},
                    "dialog",
                    0},
        ArbiterCase{"ClosingTwiceDoesNotCloseTheNext", {"+ad", "+dialog", "-ad", "-ad"}, {"ad", "dialog"}, "dialog", 0},
        ArbiterCase{"AfterTheLastNothingShows", {"+ad", "-ad"}, {"ad"}, "", 0}),
    [](const testing::TestParamInfo<ArbiterCase>& test) { return std::string(test.param.name); });

TEST_F(OverlayArbiterTest, OnceClosedNothingShowsAndWhatWaitedIsDropped)
{
    Ask("ad");
    Ask("dialog");
    Overlays().Close();
    // Before the shutdown this would have brought up the dialog. Now it shows nothing, and the
    // form asked for next is neither shown nor queued.
    Close("ad");
    Ask("form");
    EXPECT_EQ(shown, std::vector<std::string>{"ad"});
    EXPECT_FALSE(Overlays().IsShowing());
    EXPECT_EQ(Overlays().WaitingCount(), 0u);
}

TEST_F(OverlayArbiterTest, AFailureToShowIsLoggedWithTheOverlaysKind)
{
    Ask("broken form");
    // The kind in the message is the name given to Request, and the tail is the exception's text.
    // The exception itself does not reach the caller of Ask.
    EXPECT_TRUE(log->Contains("the broken form overlay could not show: no window"));
    EXPECT_FALSE(Overlays().IsShowing());
}

}  // namespace
