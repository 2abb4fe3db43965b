/*
 * Carries a review flow through two polled operations, with no timer or thread behind them: each
 * compares the clock with its due time when asked. The request yields an id, the launch checks
 * that id, takes one dialog from the quota and then waits for the dialog to close.
 */
#include "sdk/review/ReviewManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sdk/android/DialogQueue.h"
#include "sdk/android/DialogTexts.h"
#include "sdk/review/ReviewService.h"

#include <stdexcept>
#include <string>

namespace sdk::review {

bool ReviewRequestOperation::IsDone()
{
    if (!HasFinished() && engine::Time::RealtimeSinceStartup() >= _due) {
        // The failure is read when the answer falls due, so a setting changed while the request
        // waits still counts.
        const ReviewErrorCode failure = ReviewService::RequestFailure();
        if (failure == ReviewErrorCode::NoError) {
            _info.id = ReviewService::NextId();
        }
        Finish(failure);
    }
    return HasFinished();
}

bool ReviewLaunchOperation::IsDone()
{
    // Without this return, a launch that ended before showing a dialog would take quota again on
    // the next poll.
    if (HasFinished()) {
        return true;
    }
    if (!_isShowing) {
        if (engine::Time::RealtimeSinceStartup() < _due) {
            return false;
        }
        // Ids start at 1, so a default ReviewInfo, or the result of a failed request, has id 0 and
        // is refused here.
        if (_info.id <= 0) {
            Finish(ReviewErrorCode::InternalError);
            return true;
        }
        // Over its quota the service quietly shows nothing, and the flow
        // still ends as launched.
        if (!ReviewService::TakeQuota()) {
            Finish(ReviewErrorCode::NoError);
            return true;
        }
        ShowDialog();
    }
    if (_isShowing && *_isClosed) {
        Finish(ReviewErrorCode::NoError);
    }
    return HasFinished();
}

void ReviewLaunchOperation::ShowDialog()
{
    using android::DialogTexts::NotNow;
    using android::DialogTexts::ReviewPrompt;
    using android::DialogTexts::ReviewTitle;
    android::DialogSpec spec;
    spec.kind = "review";
    spec.templatePath = ReviewService::kDialogTemplate;
    spec.message = ReviewTitle();
    spec.texts = {{"Panel/Title", ReviewTitle()}, {"Panel/Prompt", ReviewPrompt()}, {"Panel/NotNow", NotNow()}};
    for (int stars = 1; stars <= 5; ++stars) {
        // Captured by value, as the tap comes long after the loop has ended.
        spec.buttons.emplace_back("Panel/Stars/Star" + std::to_string(stars),
                                  [stars] { ReviewService::RecordRating(stars); });
    }
    spec.buttons.emplace_back("Panel/NotNow", [] {});
    // The operation may be dropped before the dialog closes; the flag is
    // shared so the dialog never writes into a freed operation.
    spec.onClosed = [closed = _isClosed] { *closed = true; };
    try {
        android::DialogQueue::Push(std::move(spec));
        // Set only once the push has succeeded; later polls then wait instead of pushing a second
        // dialog.
        _isShowing = true;
    } catch (const std::runtime_error& error) {
        engine::Log::ErrorFormat("the review dialog cannot be shown: {}", error.what());
        Finish(ReviewErrorCode::InternalError);
    }
}

std::shared_ptr<ReviewRequestOperation> ReviewManager::RequestReviewFlow()
{
    ReviewService::CountRequest();
    // The due time is fixed here: asked at 10.0 with a latency of 0.3, it is 10.3, whatever
    // latency is set later.
    return std::make_shared<ReviewRequestOperation>(engine::Time::RealtimeSinceStartup() + ReviewService::Latency());
}

std::shared_ptr<ReviewLaunchOperation> ReviewManager::LaunchReviewFlow(ReviewInfo info)
{
    ReviewService::CountLaunch();
    return std::make_shared<ReviewLaunchOperation>(info,
                                                   engine::Time::RealtimeSinceStartup() + ReviewService::Latency());
}

}  // namespace sdk::review
