// Starting programs: posix_spawn of an absolute path with an argument
// vector, never a shell, so an argument (a file path, a URL) reaches the
// program as one word whatever characters it holds. The program is looked
// up here, by the rules of IsOnPath (never in the working folder through an
// empty or relative PATH entry), and the child gets only its standard three
// descriptors. The caller does not wait; finished children are reaped by
// ReapFinished.
#pragma once

#include "engine/platform/Desktop.h"

#include <sys/types.h>
#include <optional>
#include <string>
#include <vector>

namespace engine::Process {

struct SpawnResult {
    LaunchResult launch;
    pid_t pid = -1;  // valid when started
};

// Starts argv[0] (looked up on PATH when it has no slash) with the given
// arguments, standard input from /dev/null; output and errors go where the
// app's own go.
SpawnResult Spawn(const std::vector<std::string>& argv);

// Collects the exit status of children that have ended, without waiting.
void ReapFinished();

// Whether `name` is an executable file, itself (with a slash) or on PATH.
bool IsOnPath(const std::string& name);
// The absolute path of that executable file: `name` itself when it has a
// slash (made absolute), else the first absolute PATH entry that holds it.
std::optional<std::string> FindOnPath(const std::string& name);

}  // namespace engine::Process
