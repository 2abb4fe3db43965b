#include "engine/host/sdl/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine {

SdlImageDecoder::SdlImageDecoder()
{
    _isInitialised = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
}

SdlImageDecoder::~SdlImageDecoder()
{
    // IMG_Quit is not reference counted: leave the library loaded for any
    // other decoder made later in the same process.
}

namespace {

std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

// The width and height in a PNG's header (its first chunk must be IHDR), or
// false with `error` set.
bool ReadPngSize(std::span<const std::uint8_t> bytes, std::uint32_t& width, std::uint32_t& height, std::string& error)
{
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr std::uint8_t kHeader[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    if (std::memcmp(bytes.data() + 8, kHeader, 8) != 0) {
        error = "a PNG file without its header chunk";
        return false;
    }
    width = BigEndian32(bytes, 16);
    height = BigEndian32(bytes, 20);
    return true;
}

// Every chunk after the signature lies wholly inside the file, up to the end
// chunk. The image library's reader ignores reads that come up short and
// goes on with stale bytes, so a cut-off file (a chunk length running past
// the end) could keep it inflating the same data for minutes.
bool AreChunksWhole(std::span<const std::uint8_t> bytes, std::string& error)
{
    static constexpr std::uint32_t kMaxChunkLength = 0x7fffffffu;
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = BigEndian32(bytes, at);
        if (length > kMaxChunkLength || length > bytes.size() - at - 12) {
            error = fmt::format("the PNG file is cut short: a chunk at byte {} runs past its end", at);
            return false;
        }
        const bool isEnd = std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0;
        at += 12 + std::size_t{length};
        if (isEnd) {
            return true;
        }
    }
    error = "the PNG file is cut short: it has no end chunk";
    return false;
}

bool IsSizeAllowed(std::int64_t width, std::int64_t height, std::string& error)
{
    if (width <= 0 || height <= 0) {
        error = fmt::format("the image is {}x{}: it has no pixels", width, height);
        return false;
    }
    if (width > SdlImageDecoder::kMaxSide || height > SdlImageDecoder::kMaxSide ||
        width * height > SdlImageDecoder::kMaxPixels) {
        error = fmt::format("the image is {}x{}: larger than {} pixels a side or {} pixels in all", width, height,
                            SdlImageDecoder::kMaxSide, SdlImageDecoder::kMaxPixels);
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<Texture2D> SdlImageDecoder::Decode(const std::filesystem::path& file, std::string& error)
{
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".png") {
        error = fmt::format("cannot decode \"{}\" files; only PNG images are read", extension);
        return nullptr;
    }
    std::error_code status;
    const std::uintmax_t size = std::filesystem::file_size(file, status);
    if (status) {
        error = "cannot read the file";
        return nullptr;
    }
    if (size > kMaxFileBytes) {
        error = fmt::format("the file has {} bytes, more than the {} an image may have", size, kMaxFileBytes);
        return nullptr;
    }
    std::ifstream stream(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!stream || !stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read the file";
        return nullptr;
    }
    return DecodePng(bytes, error);
}

std::shared_ptr<Texture2D> SdlImageDecoder::DecodePng(std::span<const std::uint8_t> bytes, std::string& error)
{
    if (!_isInitialised) {
        error = std::string("the PNG decoder could not start: ") + IMG_GetError();
        return nullptr;
    }
    std::uint32_t headerWidth = 0;
    std::uint32_t headerHeight = 0;
    if (!ReadPngSize(bytes, headerWidth, headerHeight, error) || !IsSizeAllowed(headerWidth, headerHeight, error) ||
        !AreChunksWhole(bytes, error)) {
        error = "cannot decode the image: " + error;
        return nullptr;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (source == nullptr) {
        error = std::string("cannot read the image: ") + SDL_GetError();
        return nullptr;
    }
    // The PNG reader alone, never the format detection by content.
    SDL_Surface* loaded = IMG_LoadPNG_RW(source);
    SDL_RWclose(source);
    if (loaded == nullptr) {
        error = std::string("cannot decode the image: ") + IMG_GetError();
        return nullptr;
    }
    if (!IsSizeAllowed(loaded->w, loaded->h, error)) {
        error = "cannot decode the image: " + error;
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    // ABGR8888 is R, G, B, A in memory order on little-endian machines;
    // the RGBA32 alias picks the right one for the byte order.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (converted == nullptr) {
        error = std::string("cannot convert the image to RGBA: ") + SDL_GetError();
        return nullptr;
    }
    const int width = converted->w;
    const int height = converted->h;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    SDL_LockSurface(converted);
    const auto* pixels = static_cast<const std::uint8_t*>(converted->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        std::memcpy(rgba.data() + static_cast<std::size_t>(row) * rowBytes,
                    pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(converted->pitch), rowBytes);
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return Texture2D::FromRawData(width, height, TextureFormat::RGBA32, rgba);
}

bool SdlImageDecoder::EncodePng(const Texture2D& texture, const std::filesystem::path& file, std::string& error)
{
    if (texture.IsEmpty()) {
        error = "cannot write an empty texture";
        return false;
    }
    // SDL only reads the pixels here; the cast does not let it change them.
    void* pixels = const_cast<std::uint8_t*>(texture.RawData().data());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, texture.Width(), texture.Height(), 32,
                                                              texture.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        error = std::string("cannot wrap the pixels: ") + SDL_GetError();
        return false;
    }
    const int result = IMG_SavePNG(surface, file.string().c_str());
    SDL_FreeSurface(surface);
    if (result != 0) {
        error = std::string("cannot write the PNG: ") + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace engine
