// The bytes of a PNG file, decoded into a texture.
#include "fuzz/FuzzSupport.h"

#include "engine/host/sdl/SdlImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static engine::SdlImageDecoder decoder;
    std::string error;
    auto texture = decoder.DecodePng({data, size}, error);
    if (texture == nullptr && error.empty()) {
        __builtin_trap();  // a failure must say why
    }
    return 0;
}
