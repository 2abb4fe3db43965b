#include "engine/platform/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern char** environ;

namespace engine::Process {
namespace {

// Children started and not yet reaped. Main thread only.
std::vector<pid_t>& Children()
{
    static std::vector<pid_t> children;
    return children;
}

class SpawnSetup {
public:
    SpawnSetup()
    {
        _isReady = ::posix_spawn_file_actions_init(&_actions) == 0;
        if (_isReady) {
            ::posix_spawn_file_actions_addopen(&_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        }
    }
    ~SpawnSetup()
    {
        if (_isReady) {
            ::posix_spawn_file_actions_destroy(&_actions);
        }
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    const posix_spawn_file_actions_t* Actions() const { return _isReady ? &_actions : nullptr; }

private:
    posix_spawn_file_actions_t _actions{};
    bool _isReady = false;
};

}  // namespace

SpawnResult Spawn(const std::vector<std::string>& argv)
{
    ReapFinished();
    if (argv.empty() || argv[0].empty()) {
        return {{LaunchOutcome::Failed, "no program given"}, -1};
    }
    std::vector<char*> words;
    words.reserve(argv.size() + 1);
    for (const auto& word : argv) {
        words.push_back(const_cast<char*>(word.c_str()));
    }
    words.push_back(nullptr);

    SpawnSetup setup;
    pid_t pid = -1;
    const int status = ::posix_spawnp(&pid, argv[0].c_str(), setup.Actions(), nullptr, words.data(), environ);
    if (status == ENOENT) {
        return {{LaunchOutcome::NotFound, "no program '" + argv[0] + "'"}, -1};
    }
    if (status != 0) {
        return {{LaunchOutcome::Failed, "cannot start '" + argv[0] + "': " + std::strerror(status)}, -1};
    }
    Children().push_back(pid);
    return {{}, pid};
}

void ReapFinished()
{
    auto& children = Children();
    std::erase_if(children, [](pid_t pid) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        // Gone, or no longer ours (a test waited for it).
        return done == pid || done < 0;
    });
}

bool IsOnPath(const std::string& name)
{
    if (name.empty()) {
        return false;
    }
    if (name.find('/') != std::string::npos) {
        return ::access(name.c_str(), X_OK) == 0;
    }
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
    while (true) {
        const auto colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        // An empty or relative entry would look in the working folder.
        if (!folder.empty() && folder.front() == '/') {
            const std::string candidate = std::string(folder) + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0) {
                return true;
            }
        }
        if (colon == std::string_view::npos) {
            return false;
        }
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace engine::Process
