/*
 * Keeps the settings and the record in one static state that each accessor goes through. Review
 * operations read the settings and add to the record as they are polled, while tests and scripts
 * set the knobs and read the counts.
 */
#include "sdk/review/ReviewService.h"

#include <algorithm>

namespace sdk::review {
namespace {

struct ServiceState {
    double latency = ReviewService::kDefaultLatency;
    ReviewErrorCode failure = ReviewErrorCode::NoError;
    int quota = ReviewService::kDefaultQuota;
    int requests = 0;
    int launches = 0;
    int dialogs = 0;
    int lastId = 0;
    std::vector<int> ratings;
};

ServiceState& State()
{
    static ServiceState state;
    return state;
}

}  // namespace

double ReviewService::Latency()
{
    return State().latency;
}

void ReviewService::SetLatency(double seconds)
{
    // A negative latency becomes 0, which makes an operation due at its first poll.
    State().latency = std::max(0.0, seconds);
}

ReviewErrorCode ReviewService::RequestFailure()
{
    return State().failure;
}

void ReviewService::SetRequestFailure(ReviewErrorCode error)
{
    State().failure = error;
}

int ReviewService::Quota()
{
    return State().quota;
}

void ReviewService::SetQuota(int dialogs)
{
    State().quota = std::max(0, dialogs);
}

int ReviewService::RequestCount()
{
    return State().requests;
}

int ReviewService::LaunchCount()
{
    return State().launches;
}

int ReviewService::DialogCount()
{
    return State().dialogs;
}

const std::vector<int>& ReviewService::Ratings()
{
    return State().ratings;
}

void ReviewService::Reset()
{
    // Assigns over the same object, so a reference from Ratings stays valid but now sees an empty
    // list; ids start at 1 again.
    State() = ServiceState{};
}

int ReviewService::NextId()
{
    return ++State().lastId;
}

void ReviewService::CountRequest()
{
    ++State().requests;
}

void ReviewService::CountLaunch()
{
    ++State().launches;
}

bool ReviewService::TakeQuota()
{
    // With a quota of 3, three calls succeed and leave quota 0 and dialogs 3; the fourth changes
    // nothing.
    ServiceState& state = State();
    if (state.quota <= 0) {
        return false;
    }
    --state.quota;
    ++state.dialogs;
    return true;
}

void ReviewService::RecordRating(int stars)
{
    State().ratings.push_back(stars);
}

}  // namespace sdk::review
