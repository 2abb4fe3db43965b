// Where the page shell asks for ads. The ads controller answers them; with
// no controller in the scene they do nothing.
#pragma once

namespace app::AdRequests {

// A page whose template asks for it was hidden: show an interstitial if the
// ad gate allows. Nobody waits for the outcome.
void InterstitialAfterPageHide();

}  // namespace app::AdRequests
