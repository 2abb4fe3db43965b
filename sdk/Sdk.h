// Registration of the service stand-ins' types.
#pragma once

namespace sdk {

void RegisterSdkTypes();

}  // namespace sdk
