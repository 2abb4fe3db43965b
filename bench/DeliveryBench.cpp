// Copies of a mod file through FileLoader, side by side in the same run with
// cp of the same file, and the frame loop while a 1 GiB copy runs.
//
// Throughput: the generated 64 MiB mod and a 1 GiB file made here, warm in
// the page cache, each copied N times by cp, by cp followed by a flush of the
// copy, and through FileLoader without and with its flush (the median run
// counts). FileLoader runs under a frame loop that yields a millisecond
// between frames, so the end of a copy is seen within about a millisecond.
//
// Frames: the 1 GiB file copied (flushed) under a frame loop on the real
// clock paced at 60 frames a second: the longest frame, the longest gap
// between frame starts, the longest time without a progress event, and how
// much the peak resident memory grew.
//
// Usage: delivery_bench [--big FILE] [--runs N] [--gib-runs N] [--no-gib]
// Files go to a fresh folder under TMPDIR (or /tmp), removed at the end.
#include "app/delivery/FileLoader.h"
#include "engine/platform/Paths.h"
#include "engine/platform/TransferState.h"
#include "engine/runtime/Runtime.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kMiB = 1024.0 * 1024.0;

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

bool MakeFile(const fs::path& path, std::uint64_t bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    std::vector<std::uint64_t> block(1 << 17);
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    for (std::uint64_t left = bytes; left > 0;) {
        for (auto& word : block) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size() * 8));
        if (std::fwrite(block.data(), 1, chunk, file) != chunk) {
            std::fclose(file);
            return false;
        }
        left -= chunk;
    }
    return std::fclose(file) == 0;
}

// Reads the file whole, so that every copy starts from the page cache.
void Warm(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    }
}

bool Flush(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fdatasync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool RunCp(const fs::path& from, const fs::path& to)
{
    const std::string fromText = from.string();
    const std::string toText = to.string();
    char* argv[] = {const_cast<char*>("cp"), const_cast<char*>(fromText.c_str()), const_cast<char*>(toText.c_str()),
                    nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, "cp", nullptr, nullptr, argv, environ) != 0) {
        return false;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Every dirty page of earlier runs reaches the disk before the next run, so
// that no run pays for the one before it.
void Settle(const fs::path& target)
{
    std::error_code ec;
    fs::remove(target, ec);
    ::sync();
}

struct LoaderRun {
    double seconds = 0.0;
    bool isOk = false;
};

// One FileLoader copy of `key` under a frame loop that yields a millisecond
// between frames.
LoaderRun RunLoader(const std::string& key, bool flush)
{
    engine::Runtime runtime(engine::RuntimeOptions{engine::ClockMode::Real});
    engine::TransferSettings settings;
    settings.flushToDisk = flush;
    app::FileLoader loader(key, settings);
    const auto start = Clock::now();
    auto task = loader.Load();
    while (!task.IsDone()) {
        runtime.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    LoaderRun run;
    run.seconds = Seconds(Clock::now() - start);
    run.isOk = task.Result() == app::LoadStatus::Success;
    return run;
}

long ReadStatusKiB(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
        }
    }
    return -1;
}

struct Throughput {
    double cp = 0.0;
    double cpFlushed = 0.0;
    double loader = 0.0;
    double loaderFlushed = 0.0;
};

bool MeasureThroughput(const fs::path& assets, const fs::path& saveFolder, const std::string& key, int runs,
                       Throughput& result)
{
    const fs::path source = assets / key;
    const fs::path cpTarget = saveFolder.parent_path() / "cp" / key;
    const fs::path loaderTarget = saveFolder / key;
    fs::create_directories(cpTarget.parent_path());
    fs::create_directories(loaderTarget.parent_path());
    const double mib = static_cast<double>(fs::file_size(source)) / kMiB;
    Warm(source);
    std::vector<double> cp, cpFlushed, loader, loaderFlushed;
    for (int run = 0; run < runs; ++run) {
        Warm(source);
        Settle(cpTarget);
        auto start = Clock::now();
        if (!RunCp(source, cpTarget)) {
            std::fprintf(stderr, "cp failed\n");
            return false;
        }
        cp.push_back(mib / Seconds(Clock::now() - start));

        Settle(loaderTarget);
        const LoaderRun plain = RunLoader(key, false);
        if (!plain.isOk) {
            std::fprintf(stderr, "the file loader failed\n");
            return false;
        }
        loader.push_back(mib / plain.seconds);

        Settle(cpTarget);
        start = Clock::now();
        if (!RunCp(source, cpTarget) || !Flush(cpTarget)) {
            std::fprintf(stderr, "cp and flush failed\n");
            return false;
        }
        cpFlushed.push_back(mib / Seconds(Clock::now() - start));

        Settle(loaderTarget);
        const LoaderRun flushed = RunLoader(key, true);
        if (!flushed.isOk) {
            std::fprintf(stderr, "the flushed file loader failed\n");
            return false;
        }
        loaderFlushed.push_back(mib / flushed.seconds);
    }
    Settle(cpTarget);
    Settle(loaderTarget);
    result = {Median(cp), Median(cpFlushed), Median(loader), Median(loaderFlushed)};
    return true;
}

void PrintThroughput(const char* name, const Throughput& t)
{
    std::printf("%-12s cp %8.0f MiB/s | FileLoader %8.0f MiB/s | ratio %.2f\n", name, t.cp, t.loader, t.loader / t.cp);
    std::printf("%-12s cp+flush %5.0f MiB/s | FileLoader+flush %5.0f MiB/s | ratio %.2f\n", "", t.cpFlushed,
                t.loaderFlushed, t.loaderFlushed / t.cpFlushed);
}

struct FrameFigures {
    double seconds = 0.0;
    int frames = 0;
    double longestFrame = 0.0;     // one call of Frame()
    double longestInterval = 0.0;  // between frame starts
    double longestProgressGap = 0.0;
    int progressEvents = 0;
    long peakGrowthKiB = 0;
    bool isOk = false;
};

// The 1 GiB copy under a frame loop on the real clock paced at 60 frames a
// second, as a display would pace it.
FrameFigures MeasureFrames(const fs::path& saveFolder, const std::string& key)
{
    constexpr auto kFrame = std::chrono::microseconds(16667);
    Settle(saveFolder / key);
    FrameFigures figures;
    engine::Runtime runtime(engine::RuntimeOptions{engine::ClockMode::Real});
    app::FileLoader loader(key);
    std::vector<Clock::time_point> progressTimes;
    std::vector<float> progressValues;
    progressValues.reserve(4096);
    loader.OnProgressUpdate().Subscribe([&](float value) {
        progressTimes.push_back(Clock::now());
        progressValues.push_back(value);
    });
    progressTimes.reserve(4096);

    std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak
    const long residentBefore = ReadStatusKiB("VmRSS");
    const auto start = Clock::now();
    auto task = loader.Load();
    auto frameStart = start;
    auto previousStart = start;
    while (!task.IsDone()) {
        frameStart = Clock::now();
        if (figures.frames > 0) {
            figures.longestInterval = std::max(figures.longestInterval, Seconds(frameStart - previousStart));
        }
        previousStart = frameStart;
        runtime.Frame();
        figures.longestFrame = std::max(figures.longestFrame, Seconds(Clock::now() - frameStart));
        ++figures.frames;
        std::this_thread::sleep_until(frameStart + kFrame);
    }
    const auto end = Clock::now();
    figures.seconds = Seconds(end - start);
    figures.peakGrowthKiB = ReadStatusKiB("VmHWM") - residentBefore;
    figures.isOk = task.Result() == app::LoadStatus::Success;
    figures.progressEvents = static_cast<int>(progressTimes.size());
    auto previous = start;
    for (const auto& time : progressTimes) {
        figures.longestProgressGap = std::max(figures.longestProgressGap, Seconds(time - previous));
        previous = time;
    }
    figures.longestProgressGap = std::max(figures.longestProgressGap, Seconds(end - previous));
    if (std::getenv("DELIVERY_BENCH_TRACE") != nullptr) {
        for (std::size_t i = 0; i < progressTimes.size(); ++i) {
            std::printf("progress %.4f at %.1f ms\n", progressValues[i], Seconds(progressTimes[i] - start) * 1000.0);
        }
        std::printf("done at %.1f ms\n", Seconds(end - start) * 1000.0);
    }
    Settle(saveFolder / key);
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
#ifdef ADDONSHELF_BIG_MOD_FILE
    fs::path big = ADDONSHELF_BIG_MOD_FILE;
#else
    fs::path big;
#endif
    int runs = 5;
    int gibRuns = 3;
    bool withGib = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--big" && i + 1 < argc) {
            big = argv[++i];
        } else if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--gib-runs" && i + 1 < argc) {
            gibRuns = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--no-gib") {
            withGib = false;
        } else {
            std::fprintf(stderr, "usage: delivery_bench [--big FILE] [--runs N] [--gib-runs N] [--no-gib]\n");
            return 2;
        }
    }
    if (big.empty() || !fs::is_regular_file(big)) {
        std::fprintf(stderr, "delivery_bench: the generated mod file '%s' is missing (build big_mod_file)\n",
                     big.c_str());
        return 2;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        (fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / "addonshelf-delivery-bench-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    const fs::path root = pattern;
    const fs::path assets = root / "StreamingAssets";
    const fs::path data = root / "data";
    fs::create_directories(assets);
    fs::create_directories(data);
    engine::Paths::SetStreamingAssetsPath(assets);
    engine::Paths::SetPersistentDataPath(data);
    const fs::path saveFolder = data / "FillData";

    int status = 0;
    fs::copy_file(big, assets / "BigMod.shelfmod");
    Throughput small;
    if (MeasureThroughput(assets, saveFolder, "BigMod.shelfmod", runs, small)) {
        PrintThroughput("64 MiB", small);
    } else {
        status = 1;
    }
    if (withGib && status == 0) {
        if (!MakeFile(assets / "Gib.shelfmod", 1ULL << 30)) {
            std::fprintf(stderr, "cannot make the 1 GiB file\n");
            status = 1;
        } else {
            Throughput gib;
            if (MeasureThroughput(assets, saveFolder, "Gib.shelfmod", gibRuns, gib)) {
                PrintThroughput("1 GiB", gib);
            } else {
                status = 1;
            }
            Warm(assets / "Gib.shelfmod");
            const FrameFigures frames = MeasureFrames(saveFolder, "Gib.shelfmod");
            std::printf(
                "1 GiB frames %s: %.2f s, %d frames, longest frame %.2f ms, longest frame interval %.2f ms, "
                "%d progress events, longest without progress %.1f ms, peak memory growth %.1f MiB\n",
                frames.isOk ? "ok" : "FAILED", frames.seconds, frames.frames, frames.longestFrame * 1000.0,
                frames.longestInterval * 1000.0, frames.progressEvents, frames.longestProgressGap * 1000.0,
                static_cast<double>(frames.peakGrowthKiB) / 1024.0);
            status = frames.isOk ? status : 1;
        }
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return status;
}
