// The image decoder of a run without image support: every call fails with
// a message that says so.
#pragma once

#include "engine/ui/ImageDecoder.h"

namespace engine {

class NullImageDecoder final : public ImageDecoder {
public:
    std::shared_ptr<Texture2D> Decode(const std::filesystem::path& file, std::string& error) override;
    bool EncodePng(const Texture2D& texture, const std::filesystem::path& file, std::string& error) override;
};

}  // namespace engine
