#include "app/AppTypes.h"

#include "app/ads/AdmobParameters.h"
#include "app/ads/ApplovinParameters.h"
#include "app/ads/GeneralAdSettings.h"
#include "app/ads/VideoAdsParameters.h"
#include "app/pages/AudioContoller.h"
#include "app/pages/BasePage.h"
#include "app/pages/ClickParticleSystem.h"
#include "app/pages/ClosePageButton.h"
#include "app/pages/EscapePages.h"
#include "app/pages/MuteButton.h"
#include "app/pages/OpenPageButton.h"
#include "app/pages/PageAlphaAnimation.h"
#include "app/pages/PageHorizontalAnimation.h"
#include "app/pages/QuitAppButton.h"
#include "app/pages/ShowAdPage.h"
#include "app/pages/StackPages.h"
#include "app/pages/StartLoadPage.h"
#include "app/rating/EventExecutorOnApplicationFocus.h"
#include "engine/data/TypeRegistry.h"
#include "engine/localization/LocalizationTypes.h"

namespace app {

void RegisterAppTypes()
{
    using engine::TypeRegistry;
    engine::RegisterLocalizationTypes();
    TypeRegistry::RegisterComponent<BasePage>("BasePage");
    TypeRegistry::RegisterComponent<StartLoadPage>("StartLoadPage");
    TypeRegistry::RegisterComponent<ShowAdPage>("ShowAdPage");
    TypeRegistry::RegisterComponent<StackPages>("StackPages");
    TypeRegistry::RegisterComponent<PageAlphaAnimation>("PageAlphaAnimation");
    TypeRegistry::RegisterComponent<PageHorizontalAnimation>("PageHorizontalAnimation");
    TypeRegistry::RegisterComponent<OpenPageButton>("OpenPageButton");
    TypeRegistry::RegisterComponent<ClosePageButton>("ClosePageButton");
    TypeRegistry::RegisterComponent<EscapePages>("EscapePages");
    TypeRegistry::RegisterComponent<AudioContoller>("AudioContoller");
    TypeRegistry::RegisterComponent<MuteButton>("MuteButton");
    TypeRegistry::RegisterComponent<ClickParticleSystem>("ClickParticleSystem");
    TypeRegistry::RegisterComponent<QuitAppButton>("QuitAppButton");
    TypeRegistry::RegisterComponent<EventExecutorOnApplicationFocus>("EventExecutorOnApplicationFocus");
    TypeRegistry::RegisterAsset<ads::GeneralAdSettings>("GeneralAdSettings");
    TypeRegistry::RegisterAsset<ads::AdmobParameters>("AdmobParameters");
    TypeRegistry::RegisterAsset<ads::VideoAdsParameters>("VideoAdsParameters");
    TypeRegistry::RegisterAsset<ads::ApplovinParameters>("ApplovinParameters");
}

}  // namespace app
