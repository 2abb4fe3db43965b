// What text layout needs from a font library: open a font file, measure a
// run of UTF-8 text at a size and style, the vertical metrics, and the run
// rasterized for drawing. The host installs the SDL-backed one at start-up;
// without it a fixed-advance stand-in measures text so that layout still
// works headless.
#pragma once

#include "engine/ui/Texture2D.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Bit flags: Bold | Italic is BoldItalic.
enum class FontStyle : std::uint8_t { Normal = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

constexpr auto EnumEntries(FontStyle)
{
    using namespace std::string_view_literals;
    return std::array{std::pair{FontStyle::Normal, "Normal"sv}, std::pair{FontStyle::Bold, "Bold"sv},
                      std::pair{FontStyle::Italic, "Italic"sv}, std::pair{FontStyle::BoldItalic, "BoldItalic"sv}};
}

constexpr FontStyle operator|(FontStyle a, FontStyle b)
{
    return static_cast<FontStyle>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr FontStyle WithoutStyle(FontStyle style, FontStyle removed)
{
    return static_cast<FontStyle>(static_cast<std::uint8_t>(style) & ~static_cast<std::uint8_t>(removed));
}
constexpr bool HasStyle(FontStyle style, FontStyle flag)
{
    return (static_cast<std::uint8_t>(style) & static_cast<std::uint8_t>(flag)) != 0;
}

// Vertical metrics at one size, in the same units as the size (canvas
// units for labels): ascent above the baseline, descent below it (both
// positive) and the distance from one baseline to the next.
struct FontMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineHeight = 0.0f;
};

// One opened font file.
class FontFace {
public:
    virtual ~FontFace() = default;

    virtual FontMetrics Metrics(int size, FontStyle style) = 0;
    // The advance of the shaped run.
    virtual float MeasureWidth(std::string_view utf8, int size, FontStyle style) = 0;
    // The run as white pixels with coverage in alpha (TextureFormat::Alpha8),
    // as tall as ascent + descent with the baseline `ascent` from the top;
    // null with `error` set on failure.
    virtual std::shared_ptr<Texture2D> Rasterize(std::string_view utf8, int size, FontStyle style,
                                                 std::string& error) = 0;
};

class FontBackend {
public:
    virtual ~FontBackend() = default;

    // Opens a font file; null with `error` set (a reason) when it cannot.
    virtual std::unique_ptr<FontFace> Open(const std::filesystem::path& file, std::string& error) = 0;

    // The installed backend, or the fixed-advance stand-in.
    static FontBackend& Current();
    // Installs a backend (null restores the stand-in). Fonts reopen their
    // files through the new one the next time they are used.
    static void Install(std::unique_ptr<FontBackend> backend);
    // Changes with every Install.
    static std::uint64_t Generation();
};

}  // namespace engine
