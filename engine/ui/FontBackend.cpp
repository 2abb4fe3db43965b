/*
 * Holds the process-wide font backend and a counter raised on every install, by which a user of an
 * opened face can tell that it came from an earlier backend.
 */
#include "engine/ui/FontBackend.h"

#include "engine/core/SceneRevision.h"
#include "engine/core/Transform.h"
#include "engine/ui/NullFontBackend.h"

namespace engine {
namespace {

struct InstalledBackend {
    std::unique_ptr<FontBackend> backend;
    // Starts at 1 so that the zero in a fresh Font::Face does not match it.
    std::uint64_t generation = 1;
};

InstalledBackend& InstalledFontBackend()
{
    static InstalledBackend installed;
    return installed;
}

}  // namespace

FontBackend& FontBackend::Current()
{
    static NullFontBackend fallback;
    return InstalledFontBackend().backend != nullptr ? *InstalledFontBackend().backend : fallback;
}

void FontBackend::Install(std::unique_ptr<FontBackend> backend)
{
    InstalledFontBackend().backend = std::move(backend);
    ++InstalledFontBackend().generation;
    // Every label measures differently now.
    SceneRevision::Bump();
    Transform::InvalidateAllBounds();
}

std::uint64_t FontBackend::Generation()
{
    return InstalledFontBackend().generation;
}

}  // namespace engine
