// A resources folder with the app's templates and pictures and a generated
// catalogue file of N records (not the shipped one), for the mods page
// benchmarks. Records cycle through the shipped records' names and
// pictures, alternate their kinds and versions, and each has a tag of its
// own ("r<index>") and an updated date.
#pragma once

#include <filesystem>

namespace app {
class StackPages;
}

namespace bench {

class BenchWorld;

class GeneratedCatalogue {
public:
    explicit GeneratedCatalogue(int records);
    ~GeneratedCatalogue();
    GeneratedCatalogue(const GeneratedCatalogue&) = delete;
    GeneratedCatalogue& operator=(const GeneratedCatalogue&) = delete;

    const std::filesystem::path& Root() const { return _root; }
    int Records() const { return _records; }

private:
    std::filesystem::path _root;
    int _records = 0;
};

// The main page of the app over the generated catalogue; null on failure.
app::StackPages* OpenMainPage(BenchWorld& world, const GeneratedCatalogue& catalogue);

}  // namespace bench
