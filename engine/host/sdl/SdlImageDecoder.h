// The image decoder backed by SDL2_image: PNG (and the other formats that
// library reads) in, PNG out.
#pragma once

#include "engine/ui/ImageDecoder.h"

namespace engine {

class SdlImageDecoder final : public ImageDecoder {
public:
    SdlImageDecoder();
    ~SdlImageDecoder() override;
    SdlImageDecoder(const SdlImageDecoder&) = delete;
    SdlImageDecoder& operator=(const SdlImageDecoder&) = delete;

    std::shared_ptr<Texture2D> Decode(const std::filesystem::path& file, std::string& error) override;
    bool EncodePng(const Texture2D& texture, const std::filesystem::path& file, std::string& error) override;

private:
    bool _isInitialised = false;
};

}  // namespace engine
