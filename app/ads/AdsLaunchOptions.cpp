#include "app/ads/AdsLaunchOptions.h"

namespace app::ads {

AdsLaunchOptions& AdsLaunchOptions::Current()
{
    static AdsLaunchOptions options;
    return options;
}

}  // namespace app::ads
