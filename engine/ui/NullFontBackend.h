// The font backend of a run without fonts: every character advances half
// the font size, ascent is 0.8 and descent 0.2 of it, lines are 1.2 apart.
// Rasterized runs are blank. Layout tests use it for exact numbers.
#pragma once

#include "engine/ui/FontBackend.h"

namespace engine {

class NullFontFace final : public FontFace {
public:
    static constexpr float kAdvance = 0.5f;
    static constexpr float kAscent = 0.8f;
    static constexpr float kDescent = 0.2f;
    static constexpr float kLineHeight = 1.2f;

    FontMetrics Metrics(int size, FontStyle style) override;
    float MeasureWidth(std::string_view utf8, int size, FontStyle style) override;
    std::shared_ptr<Texture2D> Rasterize(std::string_view utf8, int size, FontStyle style, std::string& error) override;
};

class NullFontBackend final : public FontBackend {
public:
    std::unique_ptr<FontFace> Open(const std::filesystem::path& file, std::string& error) override;
};

}  // namespace engine
