// Addon Shelf: a catalogue of add-ons for the host game. The program is the
// engine's host with the app's types, scene and script commands plugged in.
#include "app/AppScriptCommands.h"
#include "app/AppTypes.h"
#include "app/ads/AdsLaunchOptions.h"
#include "app/delivery/FolderToSave.h"
#include "app/settings/UserSettings.h"
#include "app/webcatalogue/WebCatalogue.h"
#include "engine/host/Host.h"
#include "engine/host/HostOptions.h"
#include "engine/platform/Settings.h"
#include "sdk/Sdk.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    engine::HostHooks hooks;
    hooks.defaultScene = "Main";
    hooks.registerTypes = [] { app::RegisterAppTypes(); };
    hooks.onOptions = [](const engine::HostOptions& options) {
        app::ads::AdsLaunchOptions& ads = app::ads::AdsLaunchOptions::Current();
        ads.isTestAds = options.adsTestMode;
        ads.profile = options.adsProfile;
        app::settings::UserSettings::Current().UseHostOptions(options);
        if (!options.catalogueUrl.empty()) {
            engine::Settings::OverrideString("catalogueUrl", options.catalogueUrl);
        }
    };
    hooks.checkOptions = [](const engine::HostOptions& options) {
        return app::ads::AdsLaunchOptions::CheckProfile(options.contentDir, options.adsProfile);
    };
    hooks.registerCommands = [](engine::ScriptCommandTable& table) { app::RegisterAppScriptCommands(table); };
    hooks.onRuntimeReady = [](engine::Runtime& runtime) {
        sdk::InstallPlatformServices(runtime);
        // The data folder is known by now; copies that a killed run left
        // unfinished go before anything loads.
        app::FolderToSave::RemoveLeftoverTemporaryFiles();
        app::webcatalogue::InstallWebCatalogue(runtime);
    };
    return engine::RunHost(std::vector<std::string>(argv + 1, argv + argc), hooks);
}
