// A loader of one file into a known place (see ILoader.h).
#pragma once

#include "app/delivery/ILoader.h"

#include <string>

namespace app {

class IFileLoader : public ILoader {
public:
    virtual bool IsOverwriteFile() const = 0;
    virtual void SetOverwriteFile(bool overwrite) = 0;
    // Where the file is stored.
    virtual std::string PathToFile() const = 0;
};

}  // namespace app
