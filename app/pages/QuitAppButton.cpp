#include "app/pages/QuitAppButton.h"

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"

namespace app {

void QuitAppButton::OnClick()
{
    engine::Log::Info("Quit requested");
    engine::Runtime::Current().RequestQuit();
}

}  // namespace app
