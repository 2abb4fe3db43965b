// Records which thread is the main thread, so main-thread-only code can
// assert it in debug builds.
#pragma once

#include "engine/core/Assert.h"

#include <thread>

namespace engine::MainThread {

// Marks the calling thread as the main thread. The runtime calls it when it
// is constructed.
void Bind();
bool IsMainThread();

}  // namespace engine::MainThread

#define ENGINE_ASSERT_MAIN_THREAD() ENGINE_ASSERT(::engine::MainThread::IsMainThread(), "main thread only")
