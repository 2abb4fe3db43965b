/*
 * Computes text sizes by arithmetic on the font size and the number of code points, ignoring style
 * and font files.
 */
#include "engine/ui/NullFontBackend.h"

#include <cmath>

namespace engine {
namespace {

// Code points, not bytes: continuation bytes do not start a character.
int CountCodePoints(std::string_view utf8)
{
    int count = 0;
    for (const char c : utf8) {
        // Continuation bytes have the form 10xxxxxx; a two-byte character such as C3 A9 therefore
        // counts once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

}  // namespace

FontMetrics NullFontFace::Metrics(int size, FontStyle)
{
    const auto s = static_cast<float>(size);
    return {kAscent * s, kDescent * s, kLineHeight * s};
}

float NullFontFace::MeasureWidth(std::string_view utf8, int size, FontStyle)
{
    return kAdvance * static_cast<float>(size) * static_cast<float>(CountCodePoints(utf8));
}

std::shared_ptr<Texture2D> NullFontFace::Rasterize(std::string_view utf8, int size, FontStyle style, std::string&)
{
    // Rounded up to whole pixels: three characters at size 15 measure 22.5 and get 23.
    const int width = static_cast<int>(std::ceil(MeasureWidth(utf8, size, style)));
    const int height = static_cast<int>(std::ceil((kAscent + kDescent) * static_cast<float>(size)));
    return std::make_shared<Texture2D>(width, height, TextureFormat::Alpha8);
}

// Succeeds for any path, even a missing file.
std::unique_ptr<FontFace> NullFontBackend::Open(const std::filesystem::path&, std::string&)
{
    return std::make_unique<NullFontFace>();
}

}  // namespace engine
