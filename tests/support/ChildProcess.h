// A program started by a test as a child process (posix_spawn, an argument
// vector, no shell): standard input from /dev/null, standard output and
// error into one file, the test's environment with a few variables set or
// replaced, and a bounded wait. A child still running when the object goes
// is killed and reaped.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace enginetest {

class ChildProcess {
public:
    struct Options {
        // Where its output goes; empty: /dev/null.
        std::filesystem::path output;
        // "NAME=value", replacing what the test's environment has for NAME.
        std::vector<std::string> environment;
        // A descriptor of the test's that the child gets as `childFd` (say,
        // a pipe's end); -1 for none.
        int passFd = -1;
        int childFd = 3;
    };

    // Starts args[0] (an absolute path); Error() says why it did not start.
    ChildProcess(const std::vector<std::string>& args, const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool IsRunning() const { return _pid > 0; }
    const std::string& Error() const { return _error; }

    // Waits up to `bound` for it to end: its exit status, or none when it
    // was still running (it is then killed) or ended by a signal.
    std::optional<int> Wait(std::chrono::milliseconds bound);
    // True once it has ended (it is reaped then; Wait still gives its
    // exit status).
    bool HasEnded();
    // Ends it now (SIGKILL) and reaps it.
    void Kill();
    // Asks it to end (SIGTERM), and kills it after `bound`.
    void Stop(std::chrono::milliseconds bound);

private:
    pid_t _pid = -1;
    std::string _error;
    // How it ended, once reaped by HasEnded: its exit status, or none.
    std::optional<std::optional<int>> _ended;
};

}  // namespace enginetest
