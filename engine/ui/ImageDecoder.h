// Turns image files into textures and textures into PNG files. The UI code
// uses whichever decoder the host installed at start-up (the SDL-backed one
// in a normal run); without one, every call fails with a clear message.
#pragma once

#include "engine/ui/Texture2D.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;

    // The decoded file as an RGBA32 texture, or null with `error` set to the
    // reason (without the file name; the caller adds it).
    virtual std::shared_ptr<Texture2D> Decode(const std::filesystem::path& file, std::string& error) = 0;
    // Writes the texture as a PNG file; false with `error` set on failure.
    virtual bool EncodePng(const Texture2D& texture, const std::filesystem::path& file, std::string& error) = 0;

    // The installed decoder, or one that refuses everything.
    static ImageDecoder& Current();
    // Installs a decoder (null restores the refusing one).
    static void Install(std::unique_ptr<ImageDecoder> decoder);
};

}  // namespace engine
