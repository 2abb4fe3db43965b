// Command-line options: one argument a line.
#include "fuzz/FuzzSupport.h"

#include "engine/host/HostOptions.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::AsText(data, size);
    std::vector<std::string> args;
    std::size_t start = 0;
    // Reaching text.size() still counts as a line, so "a\n" gives "a" and then an empty argument,
    // and an empty input gives one empty argument rather than none.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        args.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    engine::ParseHostOptions(args);
    return 0;
}
