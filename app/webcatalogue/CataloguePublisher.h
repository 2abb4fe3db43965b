// Builds a published catalogue (a folder of static files for any web
// server) from the app's content folder, with the app's own record reader,
// so that the shipped catalogue and a published one come from one source.
// The records' pictures and mod files are copied in under their SHA-256;
// the entry file is signed with the given Ed25519 private key.
#pragma once

#include "app/webcatalogue/CatalogueFormat.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace app::webcatalogue {

struct PublishOptions {
    std::filesystem::path contentFolder;
    std::filesystem::path outFolder;
    std::string privateKeyPem;
    // Must grow from one publication to the next; 0 takes the time of
    // publishing (seconds since 1970), which does.
    std::int64_t version = 0;
    std::int64_t expiresInDays = 30;
    std::size_t recordsPerShard = 4000;
};

struct PublishResult {
    // Empty on success; otherwise the file and what is wrong with it.
    std::string error;
    EntryFile entry;
    std::size_t records = 0;
    std::string publicKeyHex;
};

PublishResult Publish(const PublishOptions& options);

}  // namespace app::webcatalogue
