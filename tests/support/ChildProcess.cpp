#include "support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <map>
#include <thread>

extern char** environ;

namespace enginetest {
namespace {

constexpr auto kExitPoll = std::chrono::milliseconds(5);

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& changes)
{
    std::map<std::string, std::string> byName;
    auto add = [&byName](const std::string& entry) {
        const auto equals = entry.find('=');
        if (equals != std::string::npos) {
            byName[entry.substr(0, equals)] = entry;
        }
    };
    for (char** entry = environ; *entry != nullptr; ++entry) {
        add(*entry);
    }
    for (const std::string& change : changes) {
        add(change);
    }
    std::vector<std::string> merged;
    for (auto& [name, entry] : byName) {
        merged.push_back(std::move(entry));
    }
    return merged;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args, const Options& options)
{
    if (args.empty()) {
        _error = "no program to start";
        return;
    }
    std::vector<std::string> argTexts = args;
    std::vector<std::string> environment = MergedEnvironment(options.environment);
    std::vector<char*> argv = Pointers(argTexts);
    std::vector<char*> envp = Pointers(environment);
    const std::string output = options.output.empty() ? std::string("/dev/null") : options.output.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (options.passFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, options.passFd, options.childFd);
    }
    const int failed = ::posix_spawn(&_pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        _pid = -1;
        _error = args[0] + ": " + std::strerror(failed);
    }
}

ChildProcess::~ChildProcess()
{
    Kill();
}

bool ChildProcess::HasEnded()
{
    if (_pid <= 0) {
        return true;
    }
    int status = 0;
    const pid_t ended = ::waitpid(_pid, &status, WNOHANG);
    if (ended == _pid) {
        _pid = -1;
        _ended = WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
        return true;
    }
    if (ended < 0 && errno != EINTR) {
        _pid = -1;
        _ended = std::optional<int>();
        return true;
    }
    return false;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds bound)
{
    if (_pid <= 0) {
        return _ended.value_or(std::nullopt);
    }
    const auto until = std::chrono::steady_clock::now() + bound;
    while (true) {
        int status = 0;
        const pid_t ended = ::waitpid(_pid, &status, WNOHANG);
        if (ended == _pid) {
            _pid = -1;
            return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
        }
        if (ended < 0 && errno != EINTR) {
            _pid = -1;
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= until) {
            Kill();
            return std::nullopt;
        }
        std::this_thread::sleep_for(kExitPoll);
    }
}

void ChildProcess::Kill()
{
    if (_pid > 0) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
}

void ChildProcess::Stop(std::chrono::milliseconds bound)
{
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        Wait(bound);
    }
}

}  // namespace enginetest
