// A template or scene document: read, built, placed in the scene, run for a
// few frames and destroyed again.
#include "fuzz/FuzzSupport.h"

#include "engine/core/GameObject.h"
#include "engine/data/ResourceCache.h"
#include "engine/data/TemplateLoader.h"
#include "engine/platform/JsonFile.h"
#include "engine/runtime/Runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Engine& shared = fuzz::Shared();
    engine::JsonFileResult parsed = engine::ParseJsonText(fuzz::AsText(data, size), "Fuzz.json");
    if (!parsed.value) {
        return 0;
    }
    nlohmann::json& document = *parsed.value;
    engine::TemplateLoader loader("Fuzz.json", *shared.resources);
    // An object with "roots" hands only that member to BuildRoots; any other JSON, even a bare
    // number, goes whole to Build. Either way the document is moved from and not read again.
    const bool hasRoots = document.is_object() && document.contains("roots");
    engine::TemplateBuildResult result = hasRoots ? loader.BuildRoots(std::move(document["roots"]), "/roots", "Scene")
                                                  : loader.Build(std::move(document), "Fuzz");
    if (result.root) {
        engine::GameObject::Adopt(std::move(result.root), nullptr);
        shared.runtime->RunFrames(2);
    }
    // Runs even when nothing was built, because the runtime is shared by the whole process and
    // objects of one input must not stay for the next.
    shared.runtime->ClearScene();
    shared.runtime->Frame();
    return 0;
}
