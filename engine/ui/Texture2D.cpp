/*
 * Keeps a texture's pixels as four bytes each, top row first, while the coordinate methods count
 * rows from the bottom; Offset converts between the two. Incoming colours and raw bytes go through
 * Constrain, so the buffer holds to the format's fixed channels, and a copy can take it over
 * unchanged. Fill and Store set the size and the buffer together and take a new revision. Changes
 * to an existing texture end in Touch, which also reports a visible scene change; the constructor
 * and FromRawData skip that step.
 */
#include "engine/ui/Texture2D.h"

#include "engine/core/Assert.h"
#include "engine/core/SceneRevision.h"

#include <algorithm>
#include <atomic>

namespace engine {

std::uint64_t Texture2D::NextRevision()
{
    // Atomic, so textures made on different threads still get different numbers. The first number
    // handed out is 1.
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

Texture2D::Texture2D(int width, int height, TextureFormat format)
{
    Fill(width, height, format);
}

std::shared_ptr<Texture2D> Texture2D::FromRawData(int width, int height, TextureFormat format,
                                                  std::span<const std::uint8_t> rgba)
{
    auto texture = std::make_shared<Texture2D>();
    // Set before Store, which constrains the incoming bytes by the current format.
    texture->_format = format;
    if (!texture->Store(width, height, rgba)) {
        return nullptr;
    }
    return texture;
}

// Byte position of a pixel in the top-down buffer. In a 4x3 texture, pixel (1, 0) lies in stored
// row 2, so it starts at (2 * 4 + 1) * 4 = 36. The texture must not be empty: the clamp's upper
// bound would be -1, below its lower one.
std::size_t Texture2D::Offset(int x, int y) const
{
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    const int row = _height - 1 - y;
    return (static_cast<std::size_t>(row) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4;
}

Color32 Texture2D::Constrain(Color32 color) const
{
    switch (_format) {
    case TextureFormat::RGB24:
        color.a = 255;
        break;
    case TextureFormat::Alpha8:
        color.r = color.g = color.b = 255;
        break;
    case TextureFormat::RGBA32:
        break;
    }
    return color;
}

void Texture2D::Touch()
{
    _revision = NextRevision();
    SceneRevision::Bump();
}

Color32 Texture2D::GetPixel(int x, int y) const
{
    if (IsEmpty()) {
        return {};
    }
    const std::size_t at = Offset(x, y);
    return {_pixels[at], _pixels[at + 1], _pixels[at + 2], _pixels[at + 3]};
}

void Texture2D::SetPixel(int x, int y, Color32 color)
{
    ENGINE_ASSERT(x >= 0 && x < _width && y >= 0 && y < _height, "pixel outside the texture");
    // Offset would clamp the position and overwrite an edge pixel, so a write outside is dropped
    // here, unlike a read.
    if (x < 0 || x >= _width || y < 0 || y >= _height) {
        return;
    }
    const Color32 value = Constrain(color);
    const std::size_t at = Offset(x, y);
    _pixels[at] = value.r;
    _pixels[at + 1] = value.g;
    _pixels[at + 2] = value.b;
    _pixels[at + 3] = value.a;
    Touch();
}

void Texture2D::SetPixels(std::span<const Color32> pixels)
{
    ENGINE_ASSERT(pixels.size() == static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height),
                  "SetPixels needs one colour per pixel");
    if (pixels.size() != static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height)) {
        return;
    }
    // The input runs bottom row first, so its first value lands in the last stored row. One Touch
    // after the loop covers the whole replacement.
    std::size_t index = 0;
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            const Color32 value = Constrain(pixels[index++]);
            const std::size_t at = Offset(x, y);
            _pixels[at] = value.r;
            _pixels[at + 1] = value.g;
            _pixels[at + 2] = value.b;
            _pixels[at + 3] = value.a;
        }
    }
    Touch();
}

void Texture2D::SetRawData(int width, int height, std::span<const std::uint8_t> rgba)
{
    const bool isStored = Store(width, height, rgba);
    ENGINE_ASSERT(isStored, "raw data needs four bytes per pixel");
    if (isStored) {
        // Store has already taken a revision and Touch takes another, so one change can advance
        // the number more than once. Compare revisions for equality; don't count changes by them.
        Touch();
    }
}

bool Texture2D::Store(int width, int height, std::span<const std::uint8_t> rgba)
{
    // Checked before any member changes, so a refusal leaves the old texture whole. The sign tests
    // come first because a negative size cast to size_t would become huge.
    if (width < 0 || height < 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return false;
    }
    _width = width;
    _height = height;
    _pixels.assign(rgba.begin(), rgba.end());
    if (_format != TextureFormat::RGBA32) {
        for (std::size_t at = 0; at < _pixels.size(); at += 4) {
            const Color32 value = Constrain({_pixels[at], _pixels[at + 1], _pixels[at + 2], _pixels[at + 3]});
            _pixels[at] = value.r;
            _pixels[at + 1] = value.g;
            _pixels[at + 2] = value.b;
            _pixels[at + 3] = value.a;
        }
    }
    _revision = NextRevision();
    return true;
}

void Texture2D::Reinitialize(int width, int height, TextureFormat format)
{
    Fill(width, height, format);
    Touch();
}

void Texture2D::Fill(int width, int height, TextureFormat format)
{
    ENGINE_ASSERT(width >= 0 && height >= 0, "texture size must not be negative");
    _width = std::max(width, 0);
    _height = std::max(height, 0);
    _format = format;
    // Zero channels become opaque black for RGB24 and white with zero alpha for Alpha8. The loop
    // writes this over old bytes too, since resize keeps them.
    const Color32 blank = Constrain({});
    _pixels.resize(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4);
    for (std::size_t at = 0; at < _pixels.size(); at += 4) {
        _pixels[at] = blank.r;
        _pixels[at + 1] = blank.g;
        _pixels[at + 2] = blank.b;
        _pixels[at + 3] = blank.a;
    }
    _revision = NextRevision();
}

void Texture2D::CopyFrom(const Texture2D& other)
{
    // Copying onto itself changes nothing, so it takes no new revision and causes no redraw.
    if (&other == this) {
        return;
    }
    _width = other._width;
    _height = other._height;
    _format = other._format;
    _pixels = other._pixels;
    Touch();
}

std::shared_ptr<Texture2D> Texture2D::Clone() const
{
    // The new object draws its own revision when constructed, so the copy never shares this
    // texture's number.
    auto copy = std::make_shared<Texture2D>();
    copy->_width = _width;
    copy->_height = _height;
    copy->_format = _format;
    copy->_pixels = _pixels;
    return copy;
}

}  // namespace engine
