// Registration of the app's component and asset classes.
#pragma once

namespace app {

void RegisterAppTypes();

}  // namespace app
