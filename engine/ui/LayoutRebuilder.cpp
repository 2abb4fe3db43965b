#include "engine/ui/LayoutRebuilder.h"

#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
bool g_isDirty = false;
}

// FIXME: layout groups, fitters and size-change notifications are not built
// yet; this only records that something moved.
void LayoutRebuilder::MarkDirty(RectTransform& /*rect*/) { g_isDirty = true; }
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& /*rect*/) {}
void LayoutRebuilder::RebuildDirty() { g_isDirty = false; }
bool LayoutRebuilder::HasDirty() { return g_isDirty; }

}  // namespace engine
