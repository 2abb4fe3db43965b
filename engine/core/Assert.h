// Programmer-error checks. Active in debug and sanitizer builds (NDEBUG unset),
// compiled out in release builds.
#pragma once

namespace engine::detail {

// Where a check failed. NOTE: not std::source_location, which clang cannot
// build against this standard library yet.
struct AssertPlace {
    const char* file;
    unsigned line;
    const char* function;
};

[[noreturn]] void AssertFailed(const char* expression, const char* message, AssertPlace where);

}  // namespace engine::detail

#ifndef NDEBUG
#define ENGINE_ASSERT(expr, msg)   \
    ((expr) ? static_cast<void>(0) \
            : ::engine::detail::AssertFailed(#expr, msg, ::engine::detail::AssertPlace{__FILE__, __LINE__, __func__}))
#else
#define ENGINE_ASSERT(expr, msg) static_cast<void>(0)
#endif
