// Turns a failure of a load (an exception) into a LoadStatus, by kind, and
// logs it at exception level unless the kind is not worth a diagnostic
// (cancellation, a full disk). A folder that may not be written (no rights,
// a read-only file system) is one error line naming the folder and why.
#pragma once

#include "app/delivery/LoadStatus.h"

#include <exception>

namespace app {

LoadStatus ClassifyLoadFailure(const std::exception_ptr& failure);

}  // namespace app
