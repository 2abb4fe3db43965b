// The image decoder backed by SDL2_image: PNG in, PNG out.
//
// Only PNG is decoded, whatever else the library could read: a file goes to
// the one decoder its name claims, never to one picked by its content. The
// size in the file's header is checked before anything is decoded (at most
// kMaxSide pixels a side and kMaxPixels in all), and an image without pixels
// is an error.
#pragma once

#include "engine/ui/ImageDecoder.h"

#include <cstdint>
#include <span>

namespace engine {

class SdlImageDecoder final : public ImageDecoder {
public:
    static constexpr int kMaxSide = 8192;
    static constexpr std::int64_t kMaxPixels = 4096LL * 4096LL;
    // Larger files are refused before they are read.
    static constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;

    SdlImageDecoder();
    ~SdlImageDecoder() override;
    SdlImageDecoder(const SdlImageDecoder&) = delete;
    SdlImageDecoder& operator=(const SdlImageDecoder&) = delete;

    std::shared_ptr<Texture2D> Decode(const std::filesystem::path& file, std::string& error) override;
    // The same for the bytes of a PNG file.
    std::shared_ptr<Texture2D> DecodePng(std::span<const std::uint8_t> bytes, std::string& error);
    bool EncodePng(const Texture2D& texture, const std::filesystem::path& file, std::string& error) override;

private:
    bool _isInitialised = false;
};

}  // namespace engine
