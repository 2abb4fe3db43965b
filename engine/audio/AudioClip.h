// A sound asset: the encoded bytes of a WAV or Ogg Vorbis file, what its
// header says (channels, rate, length), and the form the current audio
// backend plays, decoded when the clip is made and again if the backend
// changes.
#pragma once

#include "engine/audio/AudioFormat.h"
#include "engine/core/Asset.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioBackend;
class AudioSample;

class AudioClip : public Asset {
public:
    AudioClip() = default;

    // A clip from encoded bytes, decoded for the current backend; null with
    // `error` set when the bytes are not a usable WAV or Ogg Vorbis file.
    static std::shared_ptr<AudioClip> FromBytes(std::vector<std::uint8_t> bytes, std::string name, std::string& error);
    // A clip from a file, named after the file. Matches the signature of the
    // per-extension asset loaders; `error` does not repeat the file name.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, std::string& error);

    // Files larger than this are refused rather than read into memory.
    static constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;

    // The resource path when loaded through Resources, else the name given.
    const std::string& Name() const { return ResourcePath().empty() ? _name : ResourcePath(); }
    AudioEncoding Encoding() const { return _format.encoding; }
    int Channels() const { return _format.channels; }
    int SampleRate() const { return _format.sampleRate; }
    std::int64_t Frames() const { return _format.frames; }
    double Length() const { return _format.LengthSeconds(); }
    std::span<const std::uint8_t> EncodedBytes() const { return _bytes; }

    // The sample for `backend`, decoding it first when the clip has none
    // for that backend; null with `error` set when decoding fails.
    std::shared_ptr<AudioSample> SampleFor(AudioBackend& backend, std::string& error) const;

private:
    std::string _name;
    std::vector<std::uint8_t> _bytes;
    AudioFormat _format;
    // Decoded lazily per backend; a cache, hence mutable on a shared asset.
    mutable std::shared_ptr<AudioSample> _sample;
    mutable std::uint64_t _sampleSerial = 0;
};

}  // namespace engine
