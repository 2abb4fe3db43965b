// A mod file that comes from the web instead of the package: the address a
// record names (absolute, or relative to the catalogue it came from) and the
// size and SHA-256 the download must have. The address is resolved and
// checked when a load starts: https always, plain http only when the
// setting "allowPlainHttp" is true (local servers), nothing else.
#pragma once

#include "engine/platform/TransferState.h"

#include <cstdint>
#include <optional>
#include <string>

namespace app {

class ModData;

struct RemoteFile {
    std::string FileUrl;
    std::int64_t FileSize = 0;
    std::string FileSha256;

    // None for a record whose file is the package's.
    static std::optional<RemoteFile> Of(const ModData& record);

    // The address relative file addresses are resolved against: what the
    // catalogue's loader reported, else the setting "catalogueUrl".
    static void SetCatalogueAddress(std::string address);
    static std::string CatalogueAddress();

    // The absolute address to fetch; throws std::invalid_argument, naming
    // the address and the reason, for one that does not resolve or is not
    // allowed, and for a size or hash that is not one.
    std::string ResolvedUrl() const;
    // The transfer settings of its download: the expected size and hash,
    // and the stall limits and plain-http rule from the settings.
    engine::TransferSettings DownloadSettings() const;
};

}  // namespace app
