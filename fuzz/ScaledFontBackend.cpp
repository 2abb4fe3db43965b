#include "fuzz/ScaledFontBackend.h"

#include <utility>

namespace fuzz {
namespace {

// Large enough that rounding in the font library stays small once scaled.
constexpr int kReferenceSize = 64;
// Runs remembered before the memory starts again.
constexpr std::size_t kMostRemembered = 1 << 16;

class ScaledFace final : public engine::FontFace {
public:
    ScaledFace(std::unique_ptr<engine::FontFace> real, std::shared_ptr<ScaledFontBackend::Widths> widths)
        : _real(std::move(real)), _widths(std::move(widths))
    {
    }

    engine::FontMetrics Metrics(int size, engine::FontStyle style) override
    {
        const engine::FontMetrics reference = _real->Metrics(kReferenceSize, style);
        const float scale = Scale(size);
        return {reference.ascent * scale, reference.descent * scale, reference.lineHeight * scale};
    }

    // Each run is shaped once at the reference size, whatever the sizes
    // automatic sizing tries it at (and the inputs that share it).
    float MeasureWidth(std::string_view utf8, int size, engine::FontStyle style) override
    {
        auto& widths = (*_widths)[static_cast<std::size_t>(style) & 3];
        auto found = widths.find(utf8);
        if (found == widths.end()) {
            if (widths.size() >= kMostRemembered) {
                widths.clear();
            }
            found = widths.emplace(std::string(utf8), _real->MeasureWidth(utf8, kReferenceSize, style)).first;
        }
        return found->second * Scale(size);
    }

    std::shared_ptr<engine::Texture2D> Rasterize(std::string_view utf8, int size, engine::FontStyle style,
                                                 std::string& error) override
    {
        return _real->Rasterize(utf8, size, style, error);
    }

private:
    static float Scale(int size) { return static_cast<float>(size) / static_cast<float>(kReferenceSize); }

    std::unique_ptr<engine::FontFace> _real;
    std::shared_ptr<ScaledFontBackend::Widths> _widths;
};

}  // namespace

ScaledFontBackend::ScaledFontBackend(std::unique_ptr<engine::FontBackend> real) : _real(std::move(real)) {}

std::unique_ptr<engine::FontFace> ScaledFontBackend::Open(const std::filesystem::path& file, std::string& error)
{
    std::unique_ptr<engine::FontFace> real = _real->Open(file, error);
    if (real == nullptr) {
        return nullptr;
    }
    return std::make_unique<ScaledFace>(std::move(real), _widths);
}

}  // namespace fuzz
