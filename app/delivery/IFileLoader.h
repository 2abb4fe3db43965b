// A loader of one file into a known place (see ILoader.h).
#pragma once

#include "app/delivery/ILoader.h"

#include <optional>
#include <string>

namespace app {

class IFileLoader : public ILoader {
public:
    virtual bool IsOverwriteFile() const = 0;
    virtual void SetOverwriteFile(bool overwrite) = 0;
    // Where the file is stored.
    virtual std::string PathToFile() const = 0;
    // The wait, in seconds, that the server asked for when the last load
    // failed (a 429 or 503 with Retry-After); none otherwise.
    virtual std::optional<double> RetryAfterSeconds() const { return std::nullopt; }
};

}  // namespace app
