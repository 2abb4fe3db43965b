#include "engine/platform/Paths.h"

#include <utility>

namespace engine {
namespace {
// Main thread only, like the rest of the host's set-up.
std::filesystem::path g_persistentDataPath;
std::filesystem::path g_streamingAssetsPath;
}  // namespace

std::filesystem::path Paths::PersistentDataPath()
{
    return g_persistentDataPath;
}

std::filesystem::path Paths::StreamingAssetsPath()
{
    return g_streamingAssetsPath;
}

void Paths::SetPersistentDataPath(std::filesystem::path path)
{
    g_persistentDataPath = std::move(path);
}

void Paths::SetStreamingAssetsPath(std::filesystem::path path)
{
    g_streamingAssetsPath = std::move(path);
}

}  // namespace engine
