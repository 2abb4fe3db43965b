/*
 * Reports a failed check on stderr and ends the process.
 */
#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void AssertFailed(const char* expression, const char* message, AssertPlace where)
{
    std::fprintf(stderr, "assertion failed: %s (%s) at %s:%u in %s\n", expression, message, where.file, where.line,
                 where.function);
    // abort need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine::detail
