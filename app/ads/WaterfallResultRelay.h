// Makes sure that a full-screen unit's result reaches the waterfalls and the
// ads controller on the main thread, whichever thread the unit reports on.
#pragma once

#include "app/ads/IAds.h"

namespace app::ads {

// Wraps `action` (on the main thread) so that calling the result from the
// main thread runs it at once, and calling it from any other thread posts it
// to the main thread. An empty action stays empty.
//
// NOTE: every unit promises to report on the main thread, and the gate's
// flags are plain main-thread state. The relay keeps them so even if a unit
// reports from an SDK thread: the flags are then changed in the next frame
// instead of racing with the main thread.
AdsResultAction OnMainThread(AdsResultAction action);

}  // namespace app::ads
