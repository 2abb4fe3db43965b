// Whole processes, timed from spawn to exit:
// - the list scene's load to first frame (see ListFirstFrame.cpp), built in
//   code and read from a scene file, with the child's peak resident memory;
// - the app's window start-up to its first frame shown (the line it logs
//   then) beside the smallest SDL program that shows a window
//   (TrivialWindow.cpp), which writes the same line, run in turns. These
//   need a display: run them under `xvfb-run -a`, and give the app no sound
//   device to find, as a machine without a sound card has (they skip when
//   there is no DISPLAY).
#include "bench/BenchScenes.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::filesystem::path BenchFolder()
{
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

// Runs the program to its end; false when it cannot start or fails. Its
// standard output lands in `output`. `seconds` is the time to its end or,
// with a `marker`, until its standard error first shows the marker.
bool Run(const std::vector<std::string>& args, std::string& output, double& seconds, const std::string& marker = {})
{
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    int pipeEnds[2] = {-1, -1};
    if (pipe(pipeEnds) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    if (!marker.empty()) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    }
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    output.clear();
    char buffer[256];
    std::optional<std::chrono::steady_clock::time_point> marked;
    for (ssize_t n = 0; spawned == 0 && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
        if (!marked && !marker.empty() && output.find(marker) != std::string::npos) {
            marked = std::chrono::steady_clock::now();
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return false;
    }
    if (!marker.empty() && !marked) {
        return false;
    }
    seconds = std::chrono::duration<double>(marked.value_or(std::chrono::steady_clock::now()) - start).count();
    return true;
}

// Runs list_first_frame with `args` once per iteration: the time to its end
// and its peak resident memory.
void RunListProcess(benchmark::State& state, const std::vector<std::string>& args)
{
    double peakMegabytes = 0.0;
    for (auto _ : state) {
        std::string output;
        double seconds = 0.0;
        if (!Run(args, output, seconds)) {
            state.SkipWithError("list_first_frame failed");
            return;
        }
        state.SetIterationTime(seconds);
        // "VmHWM:   123456 kB"
        const auto digits = output.find_first_of("0123456789");
        const double kilobytes = digits != std::string::npos ? std::strtod(output.c_str() + digits, nullptr) : 0.0;
        peakMegabytes = std::max(peakMegabytes, kilobytes / 1024.0);
    }
    state.counters["peak_MB"] = peakMegabytes;
    state.counters["rows"] = static_cast<double>(state.range(0));
}

void ListLoadToFirstFrame(benchmark::State& state)
{
    RunListProcess(state, {(BenchFolder() / "list_first_frame").string(), std::to_string(state.range(0))});
}

// The same list read from a scene file, written before the runs.
void SceneFileListLoadToFirstFrame(benchmark::State& state)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("addonshelf-list-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path scene = folder / "List.json";
    if (bench::WriteListScene(scene, static_cast<int>(state.range(0)))) {
        RunListProcess(state, {(BenchFolder() / "list_first_frame").string(), "--scene-file", scene.string()});
    } else {
        state.SkipWithError("the scene file could not be written");
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// Argument 0: the trivial program; 1: the app, whose script ends after its
// first frame.
void WindowStartUp(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        state.SkipWithError("no DISPLAY: run under xvfb-run -a");
        return;
    }
    const bool isApp = state.range(0) == 1;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("addonshelf-startup-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "first-frame.script") << "frames 1\n";
    std::vector<std::string> args{(BenchFolder() / "trivial_window").string()};
    if (isApp) {
        args = {(BenchFolder().parent_path() / "app" / "addonshelf").string(),
                "--size",
                "540x960",
                "--script",
                (folder / "first-frame.script").string(),
                "--data-dir",
                (folder / "data").string()};
    }
    for (auto _ : state) {
        std::string output;
        double seconds = 0.0;
        if (!Run(args, output, seconds, "first frame shown")) {
            state.SkipWithError(isApp ? "the app failed" : "trivial_window failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    state.SetLabel(isApp ? "app" : "trivial SDL window");
}

}  // namespace

BENCHMARK(ListLoadToFirstFrame)->Arg(1'000)->Arg(10'000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SceneFileListLoadToFirstFrame)
    ->Arg(1'000)
    ->Arg(10'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WindowStartUp)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
