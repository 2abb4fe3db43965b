// Where the page shell asks for ads. The pages own this interface; the ads
// controller implements it and names itself as the answerer when it starts.
// With no answerer (no controller in the scene) the requests do nothing.
#pragma once

namespace app {

class IPageAdRequests {
public:
    // A page whose template asks for it was hidden: show an interstitial if
    // the ad gate allows. Nobody waits for the outcome.
    virtual void InterstitialAfterPageHide() = 0;
    // The load-mod page was created for a mod whose record asks for a
    // rewarded ad first: show one if the ad gate allows. The load does not
    // wait for it.
    virtual void RewardedBeforeMod() = 0;

protected:
    ~IPageAdRequests() = default;
};

namespace AdRequests {

// Who answers the requests, found afresh at each request (null when nobody
// does now). Null `find` (the start) answers none.
using FindAnswerer = IPageAdRequests* (*)();
void SetAnswerer(FindAnswerer find);

void InterstitialAfterPageHide();
void RewardedBeforeMod();

}  // namespace AdRequests
}  // namespace app
