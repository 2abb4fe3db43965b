// Reads what a sound file says about itself - encoding, channels, sample
// rate and length - from the bytes of a WAV (RIFF) or Ogg Vorbis file,
// without decoding the samples. Clips know their length this way on every
// backend, including the one that plays nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

enum class AudioEncoding { Wav, OggVorbis };

struct AudioFormat {
    AudioEncoding encoding = AudioEncoding::Wav;
    int channels = 0;
    int sampleRate = 0;
    std::int64_t frames = 0;  // samples per channel

    double LengthSeconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

// The format of a WAV or Ogg Vorbis file, told apart by its first bytes.
// On failure returns nothing and sets `error` to what is wrong (without the
// file name, which the caller adds).
std::optional<AudioFormat> ReadAudioFormat(std::span<const std::uint8_t> bytes, std::string& error);
std::optional<AudioFormat> ReadWavFormat(std::span<const std::uint8_t> bytes, std::string& error);
std::optional<AudioFormat> ReadOggVorbisFormat(std::span<const std::uint8_t> bytes, std::string& error);

std::string_view ToString(AudioEncoding encoding);

}  // namespace engine
