// A texture: a grid of RGBA8 pixels held in memory, loaded from an image file
// or made in code. A renderer uploads it and uploads it again whenever its
// revision number changes.
//
// Pixel coordinates (GetPixel, SetPixel, sprite regions) have their origin
// at the bottom-left, like UVs and screen points. The raw bytes run from the
// top row down, as in image files, so a renderer whose textures start at
// the top-left uploads them as they are and samples at (u, 1 - v).
#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Enum.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

// One pixel, 8 bits per channel.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr bool operator==(const Color32&) const = default;
};

// What the pixels mean. Storage is always 4 bytes per pixel; the format
// says which channels carry data, and writes keep the others at their fixed
// values (opaque for RGB24, white for Alpha8, which is how text is drawn).
enum class TextureFormat { RGBA32, RGB24, Alpha8 };

constexpr auto EnumEntries(TextureFormat)
{
    using namespace std::string_view_literals;
    return std::array{std::pair{TextureFormat::RGBA32, "RGBA32"sv}, std::pair{TextureFormat::RGB24, "RGB24"sv},
                      std::pair{TextureFormat::Alpha8, "Alpha8"sv}};
}

class Texture2D : public Asset {
public:
    Texture2D() = default;
    // A texture of the size, every pixel transparent black (or the format's
    // fixed channels).
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);
    // A new texture holding raw RGBA8 bytes, top row first (what decoders
    // and font rasterizers produce); null when the size and the byte count
    // disagree.
    static std::shared_ptr<Texture2D> FromRawData(int width, int height, TextureFormat format,
                                                  std::span<const std::uint8_t> rgba);

    int Width() const { return _width; }
    int Height() const { return _height; }
    TextureFormat Format() const { return _format; }
    bool IsEmpty() const { return _width == 0 || _height == 0; }

    // Pixel (x, y), y counted from the bottom row. Outside the texture the
    // coordinates are clamped to the edge.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 color);
    // Replaces every pixel; `pixels` holds Width() * Height() values in the
    // same order as GetPixel's coordinates (bottom row first, left to right).
    void SetPixels(std::span<const Color32> pixels);
    // Replaces size and pixels with raw RGBA8 bytes, top row first.
    void SetRawData(int width, int height, std::span<const std::uint8_t> rgba);
    // Changes the size; the pixels become transparent.
    void Reinitialize(int width, int height, TextureFormat format);
    // Takes size, format and pixels from another texture. The two stay
    // independent: later changes to one do not show in the other.
    void CopyFrom(const Texture2D& other);
    // A private copy of this texture, made in code (no resource path).
    std::shared_ptr<Texture2D> Clone() const;

    // RGBA8 bytes, top row first, Width() * 4 bytes a row.
    const std::vector<std::uint8_t>& RawData() const { return _pixels; }

    // Changes whenever the pixels or the size change. Every texture draws
    // its revisions from one counter, so a renderer that keys its uploads by
    // (texture, revision) never mistakes a new texture for an old one.
    // Changing an existing texture also counts as a visible scene change;
    // making a new one does not, since nothing shows it yet (so a renderer
    // that rasterizes text while drawing does not keep itself busy).
    std::uint64_t Revision() const { return _revision; }

private:
    std::size_t Offset(int x, int y) const;
    Color32 Constrain(Color32 color) const;
    void Fill(int width, int height, TextureFormat format);
    bool Store(int width, int height, std::span<const std::uint8_t> rgba);
    void Touch();

    int _width = 0;
    int _height = 0;
    TextureFormat _format = TextureFormat::RGBA32;
    std::vector<std::uint8_t> _pixels;
    std::uint64_t _revision = NextRevision();

    static std::uint64_t NextRevision();
};

}  // namespace engine
