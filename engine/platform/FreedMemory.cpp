/*
 * Asks glibc to trim its heaps, with no extra padding kept.
 */
#include "engine/platform/FreedMemory.h"

#include <malloc.h>

namespace engine {

void ReturnFreedMemory()
{
    ::malloc_trim(0);
}

}  // namespace engine
