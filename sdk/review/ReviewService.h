// The state and the knobs of the review service stand-in: latency of its
// operations (seconds of real time), a failure for the requests, the quota
// of rating dialogs per run, and a record of what happened for tests and
// scripts.
#pragma once

#include "sdk/review/ReviewManager.h"

#include <vector>

namespace sdk::review {

class ReviewService {
public:
    static constexpr const char* kDialogTemplate = "Prefabs/UI/Dialogs/Review";
    static constexpr double kDefaultLatency = 0.3;
    static constexpr int kDefaultQuota = 3;

    static double Latency();
    static void SetLatency(double seconds);
    // NoError: requests succeed.
    static ReviewErrorCode RequestFailure();
    static void SetRequestFailure(ReviewErrorCode error);
    // Dialogs the service still shows in this run.
    static int Quota();
    static void SetQuota(int dialogs);

    static int RequestCount();
    static int LaunchCount();
    static int DialogCount();
    // The stars of each rating given, in order.
    static const std::vector<int>& Ratings();

    // Back to the defaults, the record cleared.
    static void Reset();

private:
    friend class ReviewManager;
    friend class ReviewLaunchOperation;
    friend class ReviewRequestOperation;
    static int NextId();
    static void CountRequest();
    static void CountLaunch();
    static bool TakeQuota();
    static void RecordRating(int stars);
};

}  // namespace sdk::review
