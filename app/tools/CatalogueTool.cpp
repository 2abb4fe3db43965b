// addonshelf-catalogue: makes signing keys and publishes the content folder's
// catalogue as a folder of static files.
//     addonshelf-catalogue keygen KEY_FILE
//     addonshelf-catalogue publish CONTENT OUT --key KEY_FILE [--version N]
//                          [--expires-days DAYS] [--records-per-shard N]
// Exit status 0 on success, 1 when publishing failed, 2 for bad usage.
#include "app/webcatalogue/CataloguePublisher.h"
#include "engine/platform/Ed25519.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: addonshelf-catalogue keygen KEY_FILE\n"
    "       addonshelf-catalogue publish CONTENT OUT --key KEY_FILE [--version N] [--expires-days DAYS]\n"
    "                            [--records-per-shard N]\n";

// Returns the exit status for bad usage, so callers can report and leave in one statement.
int Usage(const std::string& problem)
{
    std::fprintf(stderr, "addonshelf-catalogue: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// True only if the whole text is a number in the range: `12x` stops before the end, and an empty
// or overflowing text sets `ec`. On false, `into` may still have been changed (4000 against a
// limit of 3650), so callers use it only after true.
bool ParseNumber(const std::string& text, std::int64_t min, std::int64_t max, std::int64_t& into)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, into);
    return ec == std::errc() && ptr == end && into >= min && into <= max;
}

int Keygen(const std::string& keyFile)
{
    std::string error;
    // Generated before the file is opened, so a failure here leaves no empty key file behind.
    auto pair = engine::Ed25519::Generate(error);
    if (!pair) {
        std::fprintf(stderr, "addonshelf-catalogue: %s\n", error.c_str());
        return 1;
    }
    // Never over an existing key, never through a link, readable by its owner only.
    const int fd = ::open(keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "addonshelf-catalogue: %s: %s\n", keyFile.c_str(), std::strerror(errno));
        return 1;
    }
    // A short write counts as a failure, and fsync runs only after a full one. Success thus means
    // the key was flushed, not just handed to the system.
    const bool isWritten = ::write(fd, pair->privatePem.data(), pair->privatePem.size()) ==
                               static_cast<ssize_t>(pair->privatePem.size()) &&
                           ::fsync(fd) == 0;
    ::close(fd);
    if (!isWritten) {
        std::fprintf(stderr, "addonshelf-catalogue: %s: cannot write the key\n", keyFile.c_str());
        return 1;
    }
    // Only the public key goes to standard output; errors go to standard error, so a script can
    // capture the key directly.
    std::printf("%s\n", pair->publicHex.c_str());
    return 0;
}

int PublishCommand(const std::vector<std::string>& args)
{
    app::webcatalogue::PublishOptions options;
    std::vector<std::string> positional;
    std::string keyFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Each option takes a value, so the check for one comes before the name is looked at: an
        // unknown option in last place is reported as wanting a value.
        if (arg.rfind("--", 0) == 0) {
            if (i + 1 >= args.size()) {
                return Usage(arg + " wants a value");
            }
            // Advancing `i` consumes the value, so it is not taken for an option or a folder even
            // if it begins with dashes. Options may stand before, between or after the folders,
            // and a repeated one takes the last value.
            const std::string& value = args[++i];
            std::int64_t number = 0;
            if (arg == "--key") {
                keyFile = value;
            } else if (arg == "--version") {
                // The 1 is widened before the shift because 2^53 does not fit a 32-bit int.
                if (!ParseNumber(value, 1, std::int64_t{1} << 53, number)) {
                    return Usage("--version wants a whole number from 1 to 2^53, not '" + value + "'");
                }
                options.version = number;
            } else if (arg == "--expires-days") {
                if (!ParseNumber(value, 1, 3650, number)) {
                    return Usage("--expires-days wants a number of days from 1 to 3650, not '" + value + "'");
                }
                options.expiresInDays = number;
            } else if (arg == "--records-per-shard") {
                if (!ParseNumber(value, 1, 1000000, number)) {
                    return Usage("--records-per-shard wants a number from 1 to 1000000, not '" + value + "'");
                }
                options.recordsPerShard = static_cast<std::size_t>(number);
            } else {
                return Usage("unknown option '" + arg + "'");
            }
        } else {
            positional.push_back(arg);
        }
    }
    // Checked after the loop, since folders and options may come in any order. An empty `--key`
    // value counts as none.
    if (positional.size() != 2 || keyFile.empty()) {
        return Usage("publish wants CONTENT, OUT and --key KEY_FILE");
    }
    options.contentFolder = positional[0];
    options.outFolder = positional[1];
    // Opened before publishing starts, so an unreadable key ends the command, with status 2,
    // before Publish is called.
    std::ifstream in(keyFile, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "addonshelf-catalogue: %s: cannot read the key\n", keyFile.c_str());
        return 2;
    }
    std::ostringstream pem;
    pem << in.rdbuf();
    options.privateKeyPem = pem.str();
    const auto result = app::webcatalogue::Publish(options);
    // Publish reports failure through a non-empty `error`; the other result fields are used only
    // when it is empty.
    if (!result.error.empty()) {
        std::fprintf(stderr, "addonshelf-catalogue: %s\n", result.error.c_str());
        return 1;
    }
    // The cast matches `%lld` whichever type the platform uses for 64-bit integers.
    std::printf("published version %lld: %zu records in %zu shards to %s (public key %s)\n",
                static_cast<long long>(result.entry.version), result.records, result.entry.shards.size(),
                options.outFolder.string().c_str(), result.publicKeyHex.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Skips the program name, so `args[0]` is the command.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return Usage("no command");
    }
    if (args[0] == "keygen") {
        return args.size() == 2 ? Keygen(args[1]) : Usage("keygen wants KEY_FILE");
    }
    if (args[0] == "publish") {
        // Drops the command word, so PublishCommand sees only folders and options.
        return PublishCommand(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    return Usage("unknown command '" + args[0] + "'");
}
