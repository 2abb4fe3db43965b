// Copies a local file (a path or a file:// URL) into a transfer's target, on
// the worker: in-kernel copies in chunks small enough that progress moves
// and an abort is noticed within a frame, falling back to sendfile and then
// to a read/write loop where the file systems do not support them.
#pragma once

#include "engine/platform/TransferState.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class LocalFileTransfer {
public:
    // The local path a URL names: the path itself, or the decoded path of a
    // file:// URL (empty host or "localhost"); none for anything else.
    static std::optional<std::string> PathOf(std::string_view url);

    // Runs the whole copy and publishes its results.
    static void Run(TransferState& state, const std::string& sourcePath);
};

}  // namespace engine
