// Where the page shell asks for ads. The ads controller answers them; with
// no controller in the scene they do nothing.
#pragma once

namespace app::AdRequests {

// A page whose template asks for it was hidden: show an interstitial if the
// ad gate allows. Nobody waits for the outcome.
void InterstitialAfterPageHide();

// The load-mod page was created for a mod whose record asks for a rewarded
// ad first: show one if the ad gate allows. The load does not wait for it.
void RewardedBeforeMod();
// How many rewarded requests were made since start (tests).
int RewardedRequestCount();

}  // namespace app::AdRequests
