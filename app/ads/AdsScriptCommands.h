// Script commands of the advertising side for the end-to-end tests. Until
// the app shows ads on its own, `ads-start` brings up network A's units.
//   ads-start                          network A, consent, then its units
//   set-ads PROFILE                    later requests follow that profile
//   show-ad app-open|inter|reward      asks that unit of network A to show
//   expect-ad-result FORMAT RESULT     its last show reported Watched,
//                                      NotReady or Error (pending: none)
//   expect-ad-loaded FORMAT yes|no     whether the unit has an ad to show
//   expect-ad-showing FORMAT           the full-screen ad on screen (none)
//   expect-gate FORMAT PASSED REFUSED  the gate let PASSED requests of FORMAT
//                                      through the ads controller (the app's
//                                      own requests) and refused REFUSED
//   close-ad                           the user closes the ad on screen
//   earn-reward                        the rewarded ad's countdown ends now
//   show-banner / hide-banner          network A's banner unit
//   expect-banner VISIBLE|HIDDEN       whether a banner shows at the bottom
//   expect-consent-form SHOWING|HIDDEN the consent form
//   answer-consent agree|decline       the user answers the consent form
//   reset-consent                      forget the stored consent choice
//   show-ad-b inter|reward             asks that unit of network B (the app's
//                                      ads controller's) to show
//   expect-ad-b-showing FORMAT|none    network B's full-screen ad on screen
//   expect-ad-b-result FORMAT RESULT   what network B's last show-ad-b
//                                      reported (as expect-ad-result)
// The expectations give the network a few frames to answer, since it answers
// from its own threads.
#pragma once

namespace engine {
class ScriptCommandTable;
}

namespace app::ads {

void RegisterAdsScriptCommands(engine::ScriptCommandTable& table);

}  // namespace app::ads
