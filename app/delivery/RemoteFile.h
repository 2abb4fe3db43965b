// A mod file that comes from the web instead of the package: the address a
// record names (absolute, or relative to the catalogue it came from) and the
// size and SHA-256 the download must have. The catalogue's address is the
// record's own (ModData::CatalogueUrl), so that a page opened from one
// catalogue fetches from beside it whatever address is configured later. The address is resolved and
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
    // The address FileUrl is relative to; empty for a record that came
    // from no catalogue on the web (its FileUrl must then be absolute).
    std::string CatalogueUrl;

    // None for a record whose file is the package's.
    static std::optional<RemoteFile> Of(const ModData& record);

    // The absolute address to fetch; throws std::invalid_argument, naming
    // the address and the reason, for one that does not resolve or is not
    // allowed, and for a size or hash that is not one.
    std::string ResolvedUrl() const;
    // The transfer settings of its download: the expected size and hash,
    // and the stall limits, the plain-http rule and the certificate
    // authorities https trusts (for a local test server) from the settings.
    engine::TransferSettings DownloadSettings() const;
};

}  // namespace app
