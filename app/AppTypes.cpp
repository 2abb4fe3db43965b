/*
 * Fills the engine's type registry with the app's component and asset classes, each under a string
 * name, and connects two predicates and a file loader that belong to them. RegisterAppTypes is the
 * one entry point; two local helpers take the catalogue, language and UI classes out of its long
 * list. Nothing is returned: the effects lie in static state of TypeRegistry, Resources and
 * ModMarks, so the function has to run before anything looks up one of these names or loads a
 * catalogue file.
 */
#include "app/AppTypes.h"

#include "app/ads/AdsController.h"
#include "app/ads/GeneralAdSettings.h"
#include "app/ads/NetworkAParameters.h"
#include "app/ads/NetworkCParameters.h"
#include "app/ads/VideoAdsParameters.h"
#include "app/ads/consent/ConsentFormRequester.h"
#include "app/ads/native/BoxColliderSizeFitterToTransformSize.h"
#include "app/ads/native/NativeAdBoxColliderDisabler.h"
#include "app/ads/native/NativeComponentsContainer.h"
#include "app/ads/network_a/NetworkAHarness.h"
#include "app/catalogue/ArrowPage.h"
#include "app/catalogue/FavouriteToggle.h"
#include "app/catalogue/FixedScrollRect.h"
#include "app/catalogue/InstallMarker.h"
#include "app/catalogue/LongManualPage.h"
#include "app/catalogue/ModData.h"
#include "app/catalogue/ModsContainer.h"
#include "app/catalogue/ModsFilter.h"
#include "app/catalogue/ModsPage.h"
#include "app/catalogue/OpenAdPageButton.h"
#include "app/catalogue/OpenManualPageButton.h"
#include "app/catalogue/OpenSelectedModPageButton.h"
#include "app/catalogue/ScreenshotMod.h"
#include "app/catalogue/ScrollRectWithEvents.h"
#include "app/catalogue/SelectedModPage.h"
#include "app/catalogue/ShortManualPage.h"
#include "app/catalogue/VersionsPage.h"
#include "app/delivery/LoadBar.h"
#include "app/delivery/LoadModPage.h"
#include "app/language/LanguageScroll.h"
#include "app/language/LanguageScrollImage.h"
#include "app/library/Favourites.h"
#include "app/library/InstalledMods.h"
#include "app/mymods/MyModsPage.h"
#include "app/mymods/MyModsRow.h"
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
#include "app/rating/RateUsButton.h"
#include "app/rating/ShareButton.h"
#include "app/settings/PrivacyOptionsButton.h"
#include "app/settings/SettingSwitch.h"
#include "app/settings/TextSizeButton.h"
#include "app/ui/ReboundText.h"
#include "app/ui/SaveZoneFitter.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeRegistry.h"
#include "engine/localization/LocalizationTypes.h"

namespace app {
namespace {

// The catalogue's assets, pages and buttons, together with the two classes of the my-mods page.
// Each string is the class name, written out by hand: renaming a class in C++ doesn't change the
// name it is registered under, and data that refers to the old name depends on that string.
void RegisterCatalogueTypes()
{
    using engine::TypeRegistry;
    // Data classes go through RegisterAsset and classes that sit on game objects through
    // RegisterComponent, so a new class needs the call that fits its kind.
    TypeRegistry::RegisterAsset<ModData>("ModData");
    TypeRegistry::RegisterAsset<ModsContainer>("ModsContainer");
    // Besides its registration by name, ModsContainer supplies the loader for files with the
    // compact catalogue's extension. The extension comes from CompactCatalogue, so the format and
    // the loader can't drift apart.
    engine::Resources::RegisterLoader(CompactCatalogue::kFileExtension, &ModsContainer::LoadFile);
    TypeRegistry::RegisterComponent<ModsPage>("ModsPage");
    TypeRegistry::RegisterComponent<OpenSelectedModPageButton>("OpenSelectedModPageButton");
    TypeRegistry::RegisterComponent<SelectedModPage>("SelectedModPage");
    TypeRegistry::RegisterComponent<ScreenshotMod>("ScreenshotMod");
    TypeRegistry::RegisterComponent<VersionsPage>("VersionsPage");
    TypeRegistry::RegisterComponent<OpenAdPageButton>("OpenAdPageButton");
    TypeRegistry::RegisterComponent<ScrollRectWithEvents>("ScrollRectWithEvents");
    TypeRegistry::RegisterComponent<FixedScrollRect>("FixedScrollRect");
    TypeRegistry::RegisterComponent<ArrowPage>("ArrowPage");
    TypeRegistry::RegisterComponent<ShortManualPage>("ShortManualPage");
    TypeRegistry::RegisterComponent<LongManualPage>("LongManualPage");
    TypeRegistry::RegisterComponent<OpenManualPageButton>("OpenManualPageButton");
    TypeRegistry::RegisterComponent<FavouriteToggle>("FavouriteToggle");
    TypeRegistry::RegisterComponent<InstallMarker>("InstallMarker");
    TypeRegistry::RegisterComponent<MyModsPage>("MyModsPage");
    TypeRegistry::RegisterComponent<MyModsRow>("MyModsRow");
}

// Classes of the language list, and two general UI components that belong to no page.
void RegisterLanguageAndUiTypes()
{
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<LanguageScroll>("LanguageScroll");
    TypeRegistry::RegisterComponent<LanguageScrollImage>("LanguageScrollImage");
    TypeRegistry::RegisterComponent<ReboundText>("ReboundText");
    TypeRegistry::RegisterComponent<SaveZoneFitter>("SaveZoneFitter");
}

}  // namespace

// Connects the stores and registers the app's classes. A class added to the app needs a line here
// or in one of the helpers before it can be found by name.
void RegisterAppTypes()
{
    using engine::TypeRegistry;
    // The mods page's favourites and installed chips ask the stores.
    ModMarks::SetFavourite([](std::string_view id) { return Favourites::Current().Contains(id); });
    // Find gives a pointer, and null means the mod isn't installed. Both predicates capture
    // nothing and ask Current() at each call, so they see mods added or removed after registration
    // and hold no pointer to a store.
    ModMarks::SetInstalled([](std::string_view id) { return InstalledMods::Current().Find(id) != nullptr; });
    // The engine's own localization classes are registered through the same entry point, so a
    // caller needs no separate call for them.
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
    // The registered name leaves out the C++ namespace, here and for the ads classes below. Two
    // classes of the same name in different namespaces would therefore ask for the same string.
    TypeRegistry::RegisterComponent<settings::SettingSwitch>("SettingSwitch");
    TypeRegistry::RegisterComponent<settings::TextSizeButton>("TextSizeButton");
    TypeRegistry::RegisterComponent<settings::PrivacyOptionsButton>("PrivacyOptionsButton");
    TypeRegistry::RegisterComponent<settings::PrivacyOptionsVisibility>("PrivacyOptionsVisibility");
    TypeRegistry::RegisterComponent<ClickParticleSystem>("ClickParticleSystem");
    TypeRegistry::RegisterComponent<QuitAppButton>("QuitAppButton");
    TypeRegistry::RegisterComponent<EventExecutorOnApplicationFocus>("EventExecutorOnApplicationFocus");
    TypeRegistry::RegisterComponent<ads::consent::ConsentFormRequester>("ConsentFormRequester");
    TypeRegistry::RegisterComponent<ads::network_a::NetworkAHarness>("NetworkAHarness");
    // The ad settings are assets, unlike the ad components around them, and so are the three
    // parameter classes further down.
    TypeRegistry::RegisterAsset<ads::GeneralAdSettings>("GeneralAdSettings");
    TypeRegistry::RegisterComponent<ads::AdsController>("AdsController");
    TypeRegistry::RegisterComponent<ads::native::NativeComponentsContainer>("NativeComponentsContainer");
    TypeRegistry::RegisterComponent<ads::native::NativeAdBoxColliderDisabler>("NativeAdBoxColliderDisabler");
    TypeRegistry::RegisterComponent<ads::native::BoxColliderSizeFitterToTransformSize>(
        "BoxColliderSizeFitterToTransformSize");
    TypeRegistry::RegisterAsset<ads::NetworkAParameters>("NetworkAParameters");
    TypeRegistry::RegisterAsset<ads::VideoAdsParameters>("VideoAdsParameters");
    TypeRegistry::RegisterAsset<ads::NetworkCParameters>("NetworkCParameters");
    // Called in the middle of the list; the helper depends on none of the registrations before it
    // in this file.
    RegisterCatalogueTypes();
    TypeRegistry::RegisterComponent<RateUsButton>("RateUsButton");
    TypeRegistry::RegisterComponent<ShareButton>("ShareButton");
    RegisterLanguageAndUiTypes();
    TypeRegistry::RegisterComponent<LoadBar>("LoadBar");
    TypeRegistry::RegisterComponent<LoadModPage>("LoadModPage");
}

}  // namespace app
