#include "fuzz/FuzzSupport.h"

#include "app/AppTypes.h"
#include "engine/core/Log.h"
#include "engine/data/ResourceCache.h"
#include "engine/data/TypeRegistry.h"
#include "engine/platform/Paths.h"
#include "engine/runtime/Runtime.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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
        std::string data = (std::filesystem::temp_directory_path() / "addonshelf-fuzz-XXXXXX").string();
        if (::mkdtemp(data.data()) == nullptr) {
            std::abort();
        }
        engine::Paths::SetPersistentDataPath(data);
        engine::Paths::SetStreamingAssetsPath(std::filesystem::path(data) / "StreamingAssets");
        engine::RegisterEngineTypes();
        app::RegisterAppTypes();
        // Kept until the process ends and never destroyed: the engine's own
        // registries are statics that may go first at exit.
        auto* runtime = new engine::Runtime();
        auto* resources = new engine::ResourceCache(std::string(ADDONSHELF_CONTENT_DIR) + "/Resources");
        return Engine{runtime, resources};
    }();
    return shared;
}

}  // namespace fuzz
