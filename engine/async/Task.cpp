#include "engine/async/Task.h"

#include <utility>

#include "engine/core/Log.h"

namespace engine::detail {

void ReportUnobservedFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const OperationCanceled&) {
        // Cancellation is how forgotten work is told to stop; not a failure.
    } catch (const std::exception& e) {
        Log::Exception(ExceptionTypeName(e), fmt::format("unhandled in a task nobody awaited: {}", e.what()));
    } catch (...) {
        Log::Exception("unknown", "unhandled in a task nobody awaited: a non-standard exception");
    }
}

}  // namespace engine::detail
