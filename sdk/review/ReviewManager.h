// The store's in-app review service, as the desktop stands in for it. A
// client asks for a review flow (an operation that ends with review
// information or an error code), then launches the flow with that
// information (a second operation, which ends when the rating dialog has
// closed or the service decided not to show it). Operations are polled:
// they move on when asked whether they are done, on the main thread. How
// long they take, whether requests fail and how many dialogs the service
// shows per run are set in ReviewService.
#pragma once

#include <memory>
#include <string>

namespace sdk::review {

enum class ReviewErrorCode {
    NoError = 0,
    ServiceUnavailable = 1,  // no store on the device
    NetworkError = 2,
    InternalError = 3,
};

struct ReviewInfo {
    int id = 0;
};

class ReviewOperation {
public:
    virtual ~ReviewOperation() = default;
    // Advances the operation; true once it has ended.
    virtual bool IsDone() = 0;
    bool IsSuccessful() const { return _isDone && _error == ReviewErrorCode::NoError; }
    ReviewErrorCode Error() const { return _error; }

protected:
    void Finish(ReviewErrorCode error)
    {
        _isDone = true;
        _error = error;
    }
    bool HasFinished() const { return _isDone; }

private:
    bool _isDone = false;
    ReviewErrorCode _error = ReviewErrorCode::NoError;
};

class ReviewRequestOperation final : public ReviewOperation {
public:
    explicit ReviewRequestOperation(double due) : _due(due) {}
    bool IsDone() override;
    // The information to launch the flow with; meaningful after success.
    ReviewInfo GetResult() const { return _info; }

private:
    double _due;
    ReviewInfo _info;
};

class ReviewLaunchOperation final : public ReviewOperation {
public:
    ReviewLaunchOperation(ReviewInfo info, double due) : _info(info), _due(due) {}
    bool IsDone() override;

private:
    void ShowDialog();

    ReviewInfo _info;
    double _due;
    bool _isShowing = false;
    std::shared_ptr<bool> _isClosed = std::make_shared<bool>(false);
};

// One client per flow; clients share the service's state.
class ReviewManager {
public:
    std::shared_ptr<ReviewRequestOperation> RequestReviewFlow();
    std::shared_ptr<ReviewLaunchOperation> LaunchReviewFlow(ReviewInfo info);
};

}  // namespace sdk::review
