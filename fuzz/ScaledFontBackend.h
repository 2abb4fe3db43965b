// A font backend for fuzzing layout: the real font library measures each
// face and style at one reference size, and every other size is that
// measurement scaled. The font library opens a face once per size it is
// asked for and shapes each run it measures, which costs far more than the
// layout around it; markup can ask for any number of sizes and automatic
// sizing lays the same runs out at one size after another, so measured at
// their own sizes the fuzzer would spend its time in the font library
// instead of trying markup. Drawing still asks the real backend at the real
// size.
#pragma once

#include "engine/ui/FontBackend.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace fuzz {

class ScaledFontBackend final : public engine::FontBackend {
public:
    // Measures through `real`.
    explicit ScaledFontBackend(std::unique_ptr<engine::FontBackend> real);

    std::unique_ptr<engine::FontFace> Open(const std::filesystem::path& file, std::string& error) override;

    // Reference-size widths of runs, one table per style, shared by every
    // face; looked up by the run itself, without a copy.
    struct RunHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view run) const { return std::hash<std::string_view>{}(run); }
    };
    using Widths = std::array<std::unordered_map<std::string, float, RunHash, std::equal_to<>>, 4>;

private:
    std::unique_ptr<engine::FontBackend> _real;
    std::shared_ptr<Widths> _widths = std::make_shared<Widths>();
};

}  // namespace fuzz
