/*
 * Holds two process-wide counters that go up with each change, so a reader detects changes by
 * comparing against the value it stored. The increments are atomic but order no other memory.
 */
#include "engine/core/SceneRevision.h"

#include <atomic>

namespace engine::SceneRevision {
namespace {
std::atomic<std::uint64_t> g_revision{1};
std::atomic<std::uint64_t> g_ancestry{1};
}  // namespace

void Bump()
{
    g_revision.fetch_add(1, std::memory_order_relaxed);
}
std::uint64_t Current()
{
    return g_revision.load(std::memory_order_relaxed);
}

void BumpAncestry()
{
    g_ancestry.fetch_add(1, std::memory_order_relaxed);
    Bump();
}

std::uint64_t Ancestry()
{
    return g_ancestry.load(std::memory_order_relaxed);
}

}  // namespace engine::SceneRevision
