/*
 * Logs the click, then asks the active frame loop to quit.
 */
#include "app/pages/QuitAppButton.h"

#include "engine/core/CoreContext.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"

namespace app {

void QuitAppButton::OnClick()
{
    engine::Log::Info("Quit requested");
    engine::CoreContext::ActiveLoop().RequestQuit();
}

}  // namespace app
