// Addon Shelf: a catalogue of add-ons for the host game. The program is the
// engine's host with the app's types, scene and script commands plugged in
// (app/ProgramHooks.h).
#include "app/ProgramHooks.h"
#include "engine/host/Host.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    return engine::RunHost(std::vector<std::string>(argv + 1, argv + argc), app::ProgramHooks());
}
