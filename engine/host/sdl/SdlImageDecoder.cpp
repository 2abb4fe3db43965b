#include "engine/host/sdl/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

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

std::shared_ptr<Texture2D> SdlImageDecoder::Decode(const std::filesystem::path& file, std::string& error)
{
    if (!_isInitialised) {
        error = std::string("the PNG decoder could not start: ") + IMG_GetError();
        return nullptr;
    }
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (loaded == nullptr) {
        error = std::string("cannot decode the image: ") + IMG_GetError();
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
    const auto* source = static_cast<const std::uint8_t*>(converted->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        std::memcpy(rgba.data() + static_cast<std::size_t>(row) * rowBytes,
                    source + static_cast<std::size_t>(row) * static_cast<std::size_t>(converted->pitch), rowBytes);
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
