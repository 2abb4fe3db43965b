// Hands a stored mod file to the host game through the content opener and
// sorts every outcome into an OpenAddonResult; it never fails itself.
#pragma once

#include "app/delivery/OpenAddonResult.h"

#include <string>

namespace app {

class AddonOpener {
public:
    static OpenAddonResult OpenAddon(const std::string& pathToAddon);
};

}  // namespace app
