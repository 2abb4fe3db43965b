#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void AssertFailed(const char* expression, const char* message, std::source_location where)
{
    std::fprintf(stderr, "assertion failed: %s (%s) at %s:%u in %s\n", expression, message, where.file_name(),
                 static_cast<unsigned>(where.line()), where.function_name());
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine::detail
