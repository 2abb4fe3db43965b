/*
 * Combines the stored consent choice, the user's setting and one process-wide flag into two marks,
 * recomputed on each call, and converts them to each network's own type.
 */
#include "app/ads/AdPrivacy.h"

#include "app/settings/UserSettings.h"
#include "sdk/network_a/AdNetwork.h"
#include "sdk/network_a/ConsentService.h"
#include "sdk/network_b/NetworkB.h"

namespace app::ads {
namespace {

bool gIsChildDirected = false;

}  // namespace

void AdPrivacy::SetChildDirected(bool value)
{
    gIsChildDirected = value;
}

bool AdPrivacy::IsChildDirected()
{
    return gIsChildDirected;
}

AdPrivacy AdPrivacy::Current()
{
    AdPrivacy privacy;
    privacy.isChildDirected = gIsChildDirected;
    bool isDeclined = false;
    // Without a running network A no choice can be read, so the user's setting alone decides.
    if (const auto network = sdk::network_a::AdNetwork::Current()) {
        // Only Declined counts here; with any other stored choice and personalised ads on,
        // isNonPersonalized is false.
        isDeclined = network->Consent().StoredChoice() == sdk::network_a::ConsentChoice::Declined;
    }
    privacy.isNonPersonalized = isDeclined || !settings::UserSettings::Current().IsPersonalisedAds();
    return privacy;
}

void AdPrivacy::Publish()
{
    // A network that is not running is skipped and receives nothing until a later Publish.
    if (const auto network = sdk::network_a::AdNetwork::Current()) {
        network->SetRequestConfiguration(RequestForNetworkA());
    }
    if (sdk::network_b::NetworkB* network = sdk::network_b::NetworkB::Current()) {
        network->SetPrivacy(ForNetworkB());
    }
}

sdk::network_a::AdRequest AdPrivacy::RequestForNetworkA()
{
    const AdPrivacy privacy = Current();
    // Both values are bools passed by position, so swapping them would still compile.
    return {privacy.isNonPersonalized, privacy.isChildDirected};
}

sdk::network_b::RequestPrivacy AdPrivacy::ForNetworkB()
{
    const AdPrivacy privacy = Current();
    return {privacy.isNonPersonalized, privacy.isChildDirected};
}

}  // namespace app::ads
