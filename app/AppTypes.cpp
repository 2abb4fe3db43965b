#include "app/AppTypes.h"

namespace app {

void RegisterAppTypes() {}

}  // namespace app
