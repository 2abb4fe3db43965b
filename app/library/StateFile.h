// The small JSON state files that the app keeps in its data folder (the
// favourites, the installed index): read at start with one bound on their
// size, written whole through an atomic write. A file that does not read is
// named in the log and kept aside under a new name, so that the app starts
// with an empty state and the user's old file is still there to look at.
#pragma once

#include "engine/platform/JsonFile.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

class StateFile {
public:
    // A state file larger than this is not read: it is kept aside as a
    // broken one, and the stores never write one larger.
    static constexpr std::uintmax_t kMaxBytes = 32u * 1024u * 1024u;
    // The stores' documents nest three deep; more is not one of theirs.
    static constexpr std::size_t kMaxDepth = 8;
    static engine::JsonLimits Limits();

    // An empty path keeps the state in memory only (no data folder is set).
    explicit StateFile(std::filesystem::path file) : _file(std::move(file)) {}

    const std::filesystem::path& Path() const { return _file; }

    // The document, or none: when the file does not exist (nothing logged),
    // or when it cannot be read or parsed (logged, and kept aside). A
    // temporary file that an interrupted write left beside it goes first.
    std::optional<nlohmann::json> Read() const;

    // For a document that parsed but does not hold what its store expects:
    // one error line that names the file and `problem`, and the file kept
    // aside.
    void RejectContent(std::string_view problem) const;

    // Writes the document whole; false (logged, naming the file) when it
    // could not be written, the old file then stays as it was.
    bool Write(const nlohmann::json& document) const;

    // Where a broken file went the last time one was kept aside; empty when
    // none was.
    const std::filesystem::path& KeptAside() const { return _keptAside; }

private:
    void KeepAside() const;

    std::filesystem::path _file;
    mutable std::filesystem::path _keptAside;
};

}  // namespace app
