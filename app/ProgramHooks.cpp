/*
 * Builds the set of callbacks that the host runs later; calling the function itself only fills the
 * table. Parsed options go into shared objects reached through Current() and into an engine
 * setting override, so code elsewhere sees them without being handed the options.
 */
#include "app/ProgramHooks.h"

#include "app/AppScriptCommands.h"
#include "app/AppTypes.h"
#include "app/ads/AdsLaunchOptions.h"
#include "app/delivery/FolderToSave.h"
#include "app/settings/UserSettings.h"
#include "app/webcatalogue/WebCatalogue.h"
#include "engine/host/HostOptions.h"
#include "engine/platform/Settings.h"
#include "sdk/Sdk.h"

namespace app {

engine::HostHooks ProgramHooks()
{
    engine::HostHooks hooks;
    hooks.defaultScene = "Main";
    hooks.registerTypes = [] { RegisterAppTypes(); };
    hooks.onOptions = [](const engine::HostOptions& options) {
        // Bound by reference so that the writes land in the shared options; a copy would lose
        // them.
        ads::AdsLaunchOptions& ads = ads::AdsLaunchOptions::Current();
        ads.isTestAds = options.adsTestMode;
        ads.profile = options.adsProfile;
        settings::UserSettings::Current().UseHostOptions(options);
        // An empty URL adds no override, so the setting keeps its present value.
        if (!options.catalogueUrl.empty()) {
            engine::Settings::OverrideString("catalogueUrl", options.catalogueUrl);
        }
    };
    hooks.checkOptions = [](const engine::HostOptions& options) {
        // Checks the profile in the options passed in, not the stored one, so the result does not
        // depend on onOptions having run.
        return ads::AdsLaunchOptions::CheckProfile(options.contentDir, options.adsProfile);
    };
    hooks.registerCommands = [](engine::ScriptCommandTable& table) { RegisterAppScriptCommands(table); };
    hooks.onRuntimeReady = [](engine::Runtime& runtime) {
        sdk::InstallPlatformServices(runtime);
        // The data folder is known by now; copies that a killed run left
        // unfinished go before anything loads.
        FolderToSave::RemoveLeftoverTemporaryFiles();
        webcatalogue::InstallWebCatalogue(runtime);
    };
    return hooks;
}

}  // namespace app
