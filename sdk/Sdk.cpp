#include "sdk/Sdk.h"

namespace sdk {

void RegisterSdkTypes() {}

}  // namespace sdk
