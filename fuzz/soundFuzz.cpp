// The bytes of a sound file: its format read as a clip would read it.
#include "fuzz/FuzzSupport.h"

#include "engine/audio/AudioFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const auto format = engine::ReadAudioFormat({data, size}, error);
    if (!format && error.empty()) {
        __builtin_trap();  // a failure must say why
    }
    if (format && (format->channels <= 0 || format->sampleRate <= 0 || format->frames < 0)) {
        __builtin_trap();  // a format that was read must make sense
    }
    return 0;
}
