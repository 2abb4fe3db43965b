/*
 * Keeps a single process-wide flag that starts false and holds until the next SetReduced.
 */
#include "engine/ui/MotionPreference.h"

namespace engine {
namespace {

bool gIsReduced = false;

}  // namespace

bool MotionPreference::IsReduced()
{
    return gIsReduced;
}

void MotionPreference::SetReduced(bool value)
{
    gIsReduced = value;
}

}  // namespace engine
