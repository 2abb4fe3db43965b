// Addon Shelf: a catalogue of add-ons for the host game. The program is the
// engine's host with the app's types and script commands plugged in.
#include "app/AppTypes.h"
#include "engine/host/Host.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    engine::HostHooks hooks;
    hooks.registerTypes = [] { app::RegisterAppTypes(); };
    return engine::RunHost(std::vector<std::string>(argv + 1, argv + argc), hooks);
}
