// Programmer-error checks. Active in debug and sanitizer builds (NDEBUG unset),
// compiled out in release builds.
#pragma once

#include <source_location>

namespace engine::detail {
[[noreturn]] void AssertFailed(const char* expression, const char* message, std::source_location where);
}

#ifndef NDEBUG
#define ENGINE_ASSERT(expr, msg) \
    ((expr) ? static_cast<void>(0) : ::engine::detail::AssertFailed(#expr, msg, std::source_location::current()))
#else
#define ENGINE_ASSERT(expr, msg) static_cast<void>(0)
#endif
