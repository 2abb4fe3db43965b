// Load to first frame of the list scene as a whole process (see
// ListFirstFrame.cpp): wall time per run and the child's peak resident
// memory.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::filesystem::path ProbePath()
{
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "list_first_frame";
}

void ListLoadToFirstFrame(benchmark::State& state)
{
    const std::string program = ProbePath().string();
    const std::string rows = std::to_string(state.range(0));
    double peakMegabytes = 0.0;
    for (auto _ : state) {
        std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(rows.c_str()), nullptr};
        const auto start = std::chrono::steady_clock::now();
        int pipeEnds[2] = {-1, -1};
        if (pipe(pipeEnds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        std::string output;
        char buffer[256];
        for (ssize_t n = 0; spawned == 0 && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
            output.append(buffer, static_cast<std::size_t>(n));
        }
        close(pipeEnds[0]);
        int status = 0;
        if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("list_first_frame failed");
            return;
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // "VmHWM:   123456 kB"
        const auto digits = output.find_first_of("0123456789");
        const double kilobytes = digits != std::string::npos ? std::strtod(output.c_str() + digits, nullptr) : 0.0;
        peakMegabytes = std::max(peakMegabytes, kilobytes / 1024.0);
    }
    state.counters["peak_MB"] = peakMegabytes;
    state.counters["rows"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(ListLoadToFirstFrame)->Arg(1'000)->Arg(10'000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
