#include "engine/ui/ImageDecoder.h"

#include "engine/ui/NullImageDecoder.h"

namespace engine {
namespace {

std::unique_ptr<ImageDecoder>& Installed()
{
    static std::unique_ptr<ImageDecoder> decoder;
    return decoder;
}

}  // namespace

ImageDecoder& ImageDecoder::Current()
{
    static NullImageDecoder fallback;
    return Installed() != nullptr ? *Installed() : fallback;
}

void ImageDecoder::Install(std::unique_ptr<ImageDecoder> decoder)
{
    Installed() = std::move(decoder);
}

}  // namespace engine
