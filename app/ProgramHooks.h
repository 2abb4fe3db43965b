// What the program plugs into the engine's host: the app's types, its
// scene, how it reads the command line, its script commands and the
// platform services. The program runs with these hooks, and so do the tests
// that run the whole app, so that both run the same app.
#pragma once

#include "engine/host/Host.h"

namespace app {

engine::HostHooks ProgramHooks();

}  // namespace app
