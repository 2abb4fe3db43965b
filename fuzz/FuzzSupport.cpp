#include "fuzz/FuzzSupport.h"

#include "app/AppTypes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/data/ResourceCache.h"
#include "engine/data/TypeRegistry.h"
#include "engine/host/GalleryControls.h"
#include "engine/host/sdl/SdlFontBackend.h"
#include "engine/host/sdl/SdlImageDecoder.h"
#include "engine/localization/LocalizationTypes.h"
#include "engine/platform/Paths.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/FontBackend.h"
#include "engine/ui/ImageDecoder.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystems.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace fuzz {

const char* ContentFolder()
{
    return ADDONSHELF_CONTENT_DIR;
}

Engine& Shared()
{
    static Engine shared = [] {
        // Messages about bad input are the expected outcome; nobody reads them.
        engine::Log::ClearSinks();
        // Whatever a fuzzed document saves goes to a folder of its own.
        static std::string data = (std::filesystem::temp_directory_path() / "addonshelf-fuzz-XXXXXX").string();
        if (::mkdtemp(data.data()) == nullptr) {
            std::abort();
        }
        // The folder goes when the run ends (a run that crashes leaves it,
        // with what the crashing input saved).
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(data, ignored);
        });
        engine::Paths::SetPersistentDataPath(data);
        engine::Paths::SetStreamingAssetsPath(std::filesystem::path(data) / "StreamingAssets");
        // The types, loaders and systems the program's host sets up, with
        // the real picture and font libraries.
        engine::RegisterEngineTypes();
        engine::RegisterUiTypes();
        engine::RegisterHostTypes();
        engine::RegisterLocalizationTypes();
        engine::RegisterAudioAssetLoaders();
        app::RegisterAppTypes();
        engine::ImageDecoder::Install(std::make_unique<engine::SdlImageDecoder>());
        engine::FontBackend::Install(std::make_unique<engine::SdlFontBackend>());
        // Kept until the process ends and never destroyed: the engine's own
        // registries are statics that may go first at exit.
        auto* runtime = new engine::Runtime();
        engine::Screen::SetSize(1080, 1920);
        engine::InstallUiSystems(*runtime);
        auto* resources = new engine::ResourceCache(std::string(ADDONSHELF_CONTENT_DIR) + "/Resources");
        return Engine{runtime, resources};
    }();
    return shared;
}

}  // namespace fuzz
