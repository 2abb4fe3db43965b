/*
 * Out-of-line helpers of the facade, each logging one line for a failed load; after logging,
 * Require still returns null, so its callers test the pointer themselves.
 */
#include "engine/data/Resources.h"

#include "engine/core/Log.h"

namespace engine {

ResourceCache* Resources::Require(std::string_view path)
{
    ResourceCache* cache = ResourceCache::Current();
    if (cache == nullptr) {
        Log::ErrorFormat("Resources: no resource cache is set up to load \"{}\" from", path);
    }
    return cache;
}

void Resources::MissingComponent(std::string_view path, std::string_view typeName)
{
    Log::ErrorFormat("Resources: template \"{}\" has no {} on its root", path, typeName);
}

}  // namespace engine
