// Writes a file of the given size filled with a fixed pseudo-random byte
// sequence, so that every build makes the same file and a copy that drops or
// moves a block shows in a compare.
// Usage: make_test_file PATH BYTES
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_test_file PATH BYTES\n");
        return 2;
    }
    char* end = nullptr;
    const unsigned long long bytes = std::strtoull(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || bytes > (1ULL << 40)) {
        std::fprintf(stderr, "make_test_file: '%s' is not a size in bytes\n", argv[2]);
        return 2;
    }
    const std::string temporary = std::string(argv[1]) + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    std::vector<std::uint64_t> block(1 << 17);
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    unsigned long long left = bytes;
    while (left > 0) {
        for (auto& word : block) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        const std::size_t chunk = left < block.size() * 8 ? static_cast<std::size_t>(left) : block.size() * 8;
        if (std::fwrite(block.data(), 1, chunk, file) != chunk) {
            std::perror(argv[1]);
            std::fclose(file);
            return 2;
        }
        left -= chunk;
    }
    if (std::fclose(file) != 0 || std::rename(temporary.c_str(), argv[1]) != 0) {
        std::perror(argv[1]);
        return 2;
    }
    return 0;
}
