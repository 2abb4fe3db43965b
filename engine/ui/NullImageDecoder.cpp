/*
 * Fails each request without touching the file, giving both a null or false result and an error
 * text.
 */
#include "engine/ui/NullImageDecoder.h"

namespace engine {

std::shared_ptr<Texture2D> NullImageDecoder::Decode(const std::filesystem::path&, std::string& error)
{
    error = "no image decoder is installed";
    return nullptr;
}

bool NullImageDecoder::EncodePng(const Texture2D&, const std::filesystem::path&, std::string& error)
{
    error = "no image encoder is installed";
    return false;
}

}  // namespace engine
