#include "engine/ui/FontBackend.h"

#include "engine/core/SceneRevision.h"
#include "engine/core/Transform.h"
#include "engine/ui/NullFontBackend.h"

namespace engine {
namespace {

struct InstalledBackend {
    std::unique_ptr<FontBackend> backend;
    std::uint64_t generation = 1;
};

InstalledBackend& Installed()
{
    static InstalledBackend installed;
    return installed;
}

}  // namespace

FontBackend& FontBackend::Current()
{
    static NullFontBackend fallback;
    return Installed().backend != nullptr ? *Installed().backend : fallback;
}

void FontBackend::Install(std::unique_ptr<FontBackend> backend)
{
    Installed().backend = std::move(backend);
    ++Installed().generation;
    // Every label measures differently now.
    SceneRevision::Bump();
    Transform::InvalidateAllBounds();
}

std::uint64_t FontBackend::Generation()
{
    return Installed().generation;
}

}  // namespace engine
