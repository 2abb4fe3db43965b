/*
 * Finds programs on PATH, starts them without waiting, and collects their exit status later. Spawn
 * resolves argv[0] through FindOnPath, sets up the child's descriptors with SpawnSetup and adds
 * the new pid to the list in Children. ReapFinished empties that list as children end; it runs at
 * the start of each Spawn and can also be called by itself.
 */
#include "engine/platform/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

// Handed to posix_spawn, so the child inherits the app's environment.
extern char** environ;

namespace engine::Process {
namespace {

// Children started and not yet reaped. Main thread only.
std::vector<pid_t>& Children()
{
    static std::vector<pid_t> children;
    return children;
}

// Holds the descriptor actions for one start. They run in the child in the order added: standard
// input is opened on /dev/null, then descriptors from 3 up are closed.
class SpawnSetup {
public:
    SpawnSetup()
    {
        _isReady = ::posix_spawn_file_actions_init(&_actions) == 0;
        if (_isReady) {
            // The child sees its standard three only, whatever else the app
            // holds open without close-on-exec.
            _isReady = ::posix_spawn_file_actions_addopen(&_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
                       ::posix_spawn_file_actions_addclosefrom_np(&_actions, STDERR_FILENO + 1) == 0;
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

    // Null when a step of the set-up failed. Spawn must then give up, since a null list would
    // start the child with the inherited descriptors.
    const posix_spawn_file_actions_t* Actions() const { return _isReady ? &_actions : nullptr; }

private:
    posix_spawn_file_actions_t _actions{};
    bool _isReady = false;
};

}  // namespace

SpawnResult Spawn(const std::vector<std::string>& argv)
{
    // Collecting here keeps ended children from piling up as zombies when nobody else calls
    // ReapFinished.
    ReapFinished();
    if (argv.empty() || argv[0].empty()) {
        return {{LaunchOutcome::Failed, "no program given"}, -1};
    }
    // The pointers lead into the strings of argv, which outlive the call. The const_cast only
    // meets the signature of posix_spawn, which does not change the words.
    std::vector<char*> words;
    words.reserve(argv.size() + 1);
    for (const auto& word : argv) {
        words.push_back(const_cast<char*>(word.c_str()));
    }
    // The list must end in a null pointer; it is how the child finds the number of its arguments.
    words.push_back(nullptr);

    const std::optional<std::string> program = FindOnPath(argv[0]);
    if (!program) {
        return {{LaunchOutcome::NotFound, "no program '" + argv[0] + "'"}, -1};
    }
    SpawnSetup setup;
    if (setup.Actions() == nullptr) {
        return {{LaunchOutcome::Failed, "cannot start '" + argv[0] + "': the child's descriptors cannot be set up"},
                -1};
    }
    pid_t pid = -1;
    // The error is the return value, not errno. The child runs the absolute path found above but
    // still sees argv[0] as the caller wrote it.
    const int status = ::posix_spawn(&pid, program->c_str(), setup.Actions(), nullptr, words.data(), environ);
    // The file was there a moment ago, so this means it vanished since, or that the interpreter a
    // script names is missing.
    if (status == ENOENT) {
        return {{LaunchOutcome::NotFound, "no program '" + argv[0] + "'"}, -1};
    }
    if (status != 0) {
        return {{LaunchOutcome::Failed, "cannot start '" + argv[0] + "': " + std::strerror(status)}, -1};
    }
    Children().push_back(pid);
    return {{}, pid};
}

// Waits for each known pid and not for any child, so the status of children started elsewhere is
// left alone. A child still running gives 0 and stays in the list.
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

namespace {

// A folder can carry execute permission too, hence the test for a regular file. stat follows
// links, so a link to a program counts.
bool IsExecutableFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> FindOnPath(const std::string& name)
{
    if (name.empty()) {
        return std::nullopt;
    }
    if (name.find('/') != std::string::npos) {
        if (!IsExecutableFile(name)) {
            return std::nullopt;
        }
        std::error_code ec;
        const auto absolute = std::filesystem::absolute(name, ec);
        return ec ? std::nullopt : std::optional<std::string>(absolute.string());
    }
    const char* path = std::getenv("PATH");
    // Used only when PATH is not set at all; a PATH that is set but empty has no usable entry and
    // finds nothing.
    std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
    while (true) {
        // With "/usr/bin::/bin" the folders are "/usr/bin", an empty one that is skipped, and
        // "/bin". At the last entry colon is npos, and substr then takes all that is left.
        const auto colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        // An empty or relative entry would look in the working folder.
        if (!folder.empty() && folder.front() == '/') {
            std::string candidate = std::string(folder) + "/" + name;
            if (IsExecutableFile(candidate)) {
                return candidate;
            }
        }
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        rest.remove_prefix(colon + 1);
    }
}

bool IsOnPath(const std::string& name)
{
    return FindOnPath(name).has_value();
}

}  // namespace engine::Process
