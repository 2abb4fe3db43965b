#include "engine/ui/ImageDecoder.h"

#include "engine/ui/NullImageDecoder.h"

namespace engine {
namespace {

std::unique_ptr<ImageDecoder>& InstalledDecoder()
{
    static std::unique_ptr<ImageDecoder> decoder;
    return decoder;
}

}  // namespace

ImageDecoder& ImageDecoder::Current()
{
    static NullImageDecoder fallback;
    return InstalledDecoder() != nullptr ? *InstalledDecoder() : fallback;
}

void ImageDecoder::Install(std::unique_ptr<ImageDecoder> decoder)
{
    // The previous decoder is destroyed here, so references from Current() must not outlive it.
    InstalledDecoder() = std::move(decoder);
}

}  // namespace engine
