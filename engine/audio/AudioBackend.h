// The interface between clips and sources and whatever makes sound: a
// device backend (SDL2_mixer, in engine/host/sdl) or the null backend that
// plays nothing and records every play. One backend is current at a time;
// see Audio.h for how it is chosen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioClip;

// A clip in the form a backend plays: decoded samples, or nothing at all
// for a backend that plays nothing. Owned by the clip, shared with the
// backend while it plays.
class AudioSample {
public:
    virtual ~AudioSample() = default;
};

class AudioBackend {
public:
    AudioBackend();
    virtual ~AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    // Tells backends apart over the life of the process, so that a clip
    // decoded for one backend is decoded again for the next.
    std::uint64_t Serial() const { return _serial; }

    virtual std::string_view Name() const = 0;
    // Turns the clip's encoded bytes into a playable sample; null with
    // `error` set when it cannot.
    virtual std::shared_ptr<AudioSample> Decode(const AudioClip& clip, std::string& error) = 0;
    // Starts the sample once at `volume` (0..1). A new one-shot never cuts
    // off one that is still playing.
    virtual void PlayOneShot(const AudioClip& clip, const std::shared_ptr<AudioSample>& sample, float volume) = 0;
    // Silences everything that is playing.
    virtual void StopAll() = 0;

private:
    std::uint64_t _serial;
};

}  // namespace engine
