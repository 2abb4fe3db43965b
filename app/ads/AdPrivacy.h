// The privacy marks of the app's ad requests, the same for both networks:
// not personalised when the user turned personalised ads off on the
// settings page or declined consent in network A's form, and directed at
// children when the ad settings say the app is (which also turns app-open
// ads off). Every request is built from the marks at the time it is made,
// so a changed choice holds from the next request on. Main thread.
#pragma once

#include "sdk/network_a/AdErrors.h"
#include "sdk/network_b/NetworkBTypes.h"

namespace app::ads {

struct AdPrivacy {
    bool isNonPersonalized = false;
    bool isChildDirected = false;

    static AdPrivacy Current();
    // The ad settings' child-directed flag; the ads controller sets it from
    // its settings.
    static void SetChildDirected(bool value);
    static bool IsChildDirected();

    // Hands the current marks to both networks for their later requests
    // (banner refreshes included); called whenever a choice changed.
    static void Publish();

    static sdk::network_a::AdRequest RequestForNetworkA();
    static sdk::network_b::RequestPrivacy ForNetworkB();
};

}  // namespace app::ads
