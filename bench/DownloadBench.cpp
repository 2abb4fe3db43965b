// Downloads of a 256 MiB file from nginx on 127.0.0.1 through the delivery's
// raw loader (the path a record's file from the web takes: hashed while it
// is written, resumable), side by side in the same run with `curl -o` of the
// same file from the same server.
//
// Throughput (the median of N runs counts): curl -o; the loader without the
// flush before the rename; the loader without hashing; curl -o followed by
// fdatasync; the loader with its flush. The loader runs under a frame loop
// that yields a millisecond between frames.
//
// What hashing costs: each run downloads hashed and not hashed one right
// after the other (in turns first), so that each pair sees about the same
// machine; the cost is the median of the pairs, with their spread. Beside
// it, SHA-256 alone over the file in memory (the hash's own pace, which a
// hashed download cannot pass), and the same pairs from a server that
// sends at most 512 MB/s, a link slower than the hash.
//
// Frames: one more download (the first of all) under a frame loop on the
// real clock paced at 60 frames a second: the longest frame, the longest
// time without a progress event while the file arrives, the time from the
// last one to the end of the load, and how much the peak resident memory
// grew.
//
// Usage: download_bench [--mib N] [--runs N]
// Files go to a fresh folder under TMPDIR (or /tmp), removed at the end.
#include "app/delivery/WebRequestRawLoader.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Sha256.h"
#include "engine/runtime/Runtime.h"
#include "support/FileHelpers.h"
#include "support/NginxServer.h"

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
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// "median (min to max)" of costs given as ratios (1.10 is 10 %).
std::string Spread(const std::vector<double>& ratios)
{
    if (ratios.empty()) {
        return "-";
    }
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    return fmt::format("{:.1f} % ({:.1f} to {:.1f} %)", (Median(ratios) - 1.0) * 100.0, (*low - 1.0) * 100.0,
                       (*high - 1.0) * 100.0);
}

// SHA-256 of the file already in memory, a mebibyte at a time as the
// download hands it over: MiB/s.
double HashAlone(const std::string& bytes)
{
    constexpr std::size_t kPiece = 1024 * 1024;
    const auto start = Clock::now();
    engine::Sha256 hash;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        hash.Update(std::string_view(bytes).substr(at, kPiece));
    }
    const std::string digest = hash.FinishHex();
    const double seconds = Seconds(Clock::now() - start);
    return digest.empty() ? 0.0 : static_cast<double>(bytes.size()) / (1024.0 * 1024.0) / seconds;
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

bool Flush(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fdatasync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool RunCurl(const std::string& url, const fs::path& to)
{
    const std::string toText = to.string();
    std::vector<std::string> args{"curl", "-s", "-f", "-o", toText, url};
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, "curl", nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Settle(const fs::path& target)
{
    std::error_code ec;
    fs::remove(target, ec);
    ::sync();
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

struct Download {
    std::string url;
    std::uint64_t size = 0;
    std::string sha256;
};

struct LoaderRun {
    double seconds = 0.0;
    bool isOk = false;
    int frames = 0;
    double longestFrame = 0.0;
    double longestProgressGap = 0.0;
    // From the last progress event (100 %) to the end of the load: the
    // flush, the last of the hash and the rename.
    double afterLastProgress = 0.0;
    int progressEvents = 0;
    long peakGrowthKiB = 0;
};

// One download through the raw loader. `paced`: frames at 60 a second, as
// a display paces them; otherwise a millisecond between frames.
LoaderRun RunLoader(const Download& file, const fs::path& target, bool flush, bool hash, bool paced)
{
    engine::Runtime runtime(engine::RuntimeOptions{engine::ClockMode::Real});
    engine::TransferSettings settings;
    settings.flushToDisk = flush;
    settings.hashFile = hash;
    settings.expectedSize = file.size;
    settings.expectedSha256 = hash ? file.sha256 : std::string();
    app::WebRequestRawLoader loader(settings);
    loader.SetResumable(true);
    std::vector<Clock::time_point> progressTimes;
    progressTimes.reserve(8192);
    loader.OnProgressUpdate().Subscribe([&](float) { progressTimes.push_back(Clock::now()); });
    std::ofstream("/proc/self/clear_refs") << "5";
    const long residentBefore = ReadStatusKiB("VmRSS");
    LoaderRun run;
    const auto start = Clock::now();
    auto task = loader.Load(file.url, target.string(), true);
    while (!task.IsDone()) {
        const auto frameStart = Clock::now();
        runtime.Frame();
        run.longestFrame = std::max(run.longestFrame, Seconds(Clock::now() - frameStart));
        ++run.frames;
        if (paced) {
            std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    const auto end = Clock::now();
    run.seconds = Seconds(end - start);
    run.peakGrowthKiB = ReadStatusKiB("VmHWM") - residentBefore;
    run.isOk = task.Result().ResponseCode == 200 && task.Result().Report.Failure == engine::TransferFailure::None;
    run.progressEvents = static_cast<int>(progressTimes.size());
    auto previous = start;
    for (const auto& time : progressTimes) {
        run.longestProgressGap = std::max(run.longestProgressGap, Seconds(time - previous));
        previous = time;
    }
    run.afterLastProgress = Seconds(end - previous);
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint64_t mib = 256;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--mib" && i + 1 < argc) {
            mib = static_cast<std::uint64_t>(std::max(1, std::atoi(argv[++i])));
        } else if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: download_bench [--mib N] [--runs N]\n");
            return 2;
        }
    }
    if (!enginetest::NginxServer::IsInstalled()) {
        std::fprintf(stderr, "download_bench: nginx is not installed (scripts/bootstrap installs it)\n");
        return 2;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        (fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / "addonshelf-download-bench-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    const fs::path root = pattern;
    const fs::path site = root / "site";
    const fs::path out = root / "out";
    fs::create_directories(site);
    fs::create_directories(out);
    int status = 0;
    const std::uint64_t bytes = mib * 1024 * 1024;
    if (!MakeFile(site / "file.bin", bytes)) {
        std::fprintf(stderr, "cannot make the file\n");
        fs::remove_all(root);
        return 1;
    }
    // The same file again, from a location that sends at most 512 MB/s.
    fs::create_directories(site / "limited");
    std::error_code linked;
    fs::create_hard_link(site / "file.bin", site / "limited" / "file.bin", linked);
    if (linked) {
        fs::copy_file(site / "file.bin", site / "limited" / "file.bin");
    }
    enginetest::NginxServer::Options options;
    options.extraServerConfig = "        location /limited/ {\n            limit_rate 512m;\n        }\n";
    {
        enginetest::NginxServer server(site, options);
        if (!server.IsRunning()) {
            std::fprintf(stderr, "nginx did not start: %s\n", server.Error().c_str());
            fs::remove_all(root);
            return 1;
        }
        const std::string inMemory = enginetest::ReadFile(site / "file.bin");
        const Download file{server.Url("/file.bin"), bytes, engine::Sha256::OfBytes(inMemory)};
        const Download limited{server.Url("/limited/file.bin"), bytes, file.sha256};
        const double size = static_cast<double>(mib);
        std::vector<double> curl, loader, unhashed, curlFlushed, loaderFlushed, hashAlone;
        std::vector<double> cost, limitedCost, limitedHashed;
        const fs::path curlTarget = out / "curl.bin";
        const fs::path loaderTarget = out / "loader.bin";
        // Hashed and not hashed, one after the other: the pair's cost.
        auto pair = [&](const Download& from, int run, std::vector<double>& costs, std::vector<double>* hashedRates) {
            double hashed = 0.0;
            double bare = 0.0;
            for (int turn = 0; turn < 2; ++turn) {
                const bool isHashed = (turn + run) % 2 == 0;
                Settle(loaderTarget);
                const LoaderRun one = RunLoader(from, loaderTarget, false, isHashed, false);
                status |= one.isOk ? 0 : 1;
                (isHashed ? hashed : bare) = one.seconds;
            }
            costs.push_back(hashed / bare);
            if (hashedRates != nullptr) {
                hashedRates->push_back(size / hashed);
            }
            return std::pair{size / hashed, size / bare};
        };
        // First, while no download before it has left memory to the
        // allocator, so that the growth is the download's own.
        Settle(loaderTarget);
        const LoaderRun frames = RunLoader(file, loaderTarget, true, true, true);
        status |= frames.isOk ? 0 : 1;
        for (int run = 0; run < runs && status == 0; ++run) {
            Settle(curlTarget);
            auto start = Clock::now();
            status |= RunCurl(file.url, curlTarget) ? 0 : 1;
            curl.push_back(size / Seconds(Clock::now() - start));

            const auto [hashed, bare] = pair(file, run, cost, nullptr);
            loader.push_back(hashed);
            unhashed.push_back(bare);
            hashAlone.push_back(HashAlone(inMemory));
            pair(limited, run, limitedCost, &limitedHashed);

            Settle(curlTarget);
            start = Clock::now();
            status |= RunCurl(file.url, curlTarget) && Flush(curlTarget) ? 0 : 1;
            curlFlushed.push_back(size / Seconds(Clock::now() - start));

            Settle(loaderTarget);
            LoaderRun flushed = RunLoader(file, loaderTarget, true, true, false);
            status |= flushed.isOk ? 0 : 1;
            loaderFlushed.push_back(size / flushed.seconds);
        }
        if (status != 0) {
            std::fprintf(stderr, "a download failed\n");
        } else {
            const double c = Median(curl);
            const double l = Median(loader);
            const double u = Median(unhashed);
            const double cf = Median(curlFlushed);
            const double lf = Median(loaderFlushed);
            std::printf("%llu MiB from nginx, median of %d runs\n", static_cast<unsigned long long>(mib), runs);
            std::printf("curl -o          %7.0f MiB/s | loader (hashed)      %7.0f MiB/s | ratio %.2f\n", c, l, l / c);
            std::printf("                              | loader (not hashed)  %7.0f MiB/s | hashing costs %s\n", u,
                        Spread(cost).c_str());
            std::printf(
                "SHA-256 alone    %7.0f MiB/s | at most 512 MB/s: loader (hashed) %7.0f MiB/s | hashing costs %s\n",
                Median(hashAlone), Median(limitedHashed), Spread(limitedCost).c_str());
            std::printf("curl -o + flush  %7.0f MiB/s | loader + flush       %7.0f MiB/s | ratio %.2f\n", cf, lf,
                        lf / cf);
            std::printf(
                "paced at 60 fps %s: %.2f s, %d frames, longest frame %.2f ms, %d progress events, longest without "
                "progress %.1f ms, then %.1f ms from 100 %% to the end, peak memory growth %.1f MiB\n",
                frames.isOk ? "ok" : "FAILED", frames.seconds, frames.frames, frames.longestFrame * 1000.0,
                frames.progressEvents, frames.longestProgressGap * 1000.0, frames.afterLastProgress * 1000.0,
                static_cast<double>(frames.peakGrowthKiB) / 1024.0);
        }
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return status;
}
