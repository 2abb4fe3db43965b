/*
 * Turns a sound file into a clip: LoadFile checks the size and reads the bytes, FromBytes parses
 * the header, and SampleFor keeps one decoded sample tagged with the serial of the backend that
 * made it.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"

#include <fstream>
#include <system_error>

namespace engine {

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::vector<std::uint8_t> bytes, std::string name, std::string& error)
{
    std::optional<AudioFormat> format = ReadAudioFormat(bytes, error);
    if (!format) {
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    // Filled in before SampleFor runs, because Decode is handed the clip itself.
    clip->_name = std::move(name);
    clip->_bytes = std::move(bytes);
    clip->_format = *format;
    // Decoding now reports a file the device cannot play when it is
    // loaded, not at its first play.
    if (!clip->SampleFor(Audio::Backend(), error)) {
        return nullptr;
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, std::string& error)
{
    std::error_code code;
    const std::uintmax_t size = std::filesystem::file_size(file, code);
    if (code) {
        error = "cannot read the file (" + code.message() + ")";
        return nullptr;
    }
    // Checked before the buffer is allocated; a file of exactly 67108864 bytes still passes.
    if (size > kMaxFileBytes) {
        error = "the file is too large for a sound (" + std::to_string(size) + " bytes)";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that shrank since its size was taken makes the read come up short and fail, instead
    // of leaving a tail of zeros in the clip.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read the file";
        return nullptr;
    }
    return FromBytes(std::move(bytes), file.stem().string(), error);
}

std::shared_ptr<AudioSample> AudioClip::SampleFor(AudioBackend& backend, std::string& error) const
{
    // Backend serials start at 1, so the initial 0 matches none. A failed decode leaves _sample
    // null, and the next call tries again.
    if (_sample == nullptr || _sampleSerial != backend.Serial()) {
        _sample = backend.Decode(*this, error);
        _sampleSerial = backend.Serial();
    }
    return _sample;
}

}  // namespace engine
