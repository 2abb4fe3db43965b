// Streams the body of an http:// or https:// GET into a transfer's target,
// on the worker, through libcurl. Failures are reported with the error
// texts the delivery's classification knows ("Cannot connect to destination
// host", "Request timeout", ...); an HTTP error status gives its code and
// its status line.
#pragma once

#include "engine/platform/TransferState.h"

namespace engine {

class HttpTransfer {
public:
    // Once per process, on the main thread, before the first transfer.
    static void GlobalInit();
    // Runs the whole request and publishes its results.
    static void Run(TransferState& state);
};

}  // namespace engine
