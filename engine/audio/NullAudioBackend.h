// The audio backend without a device: clips load (their headers are read,
// nothing is decoded) and every play is recorded instead of heard, so tests
// and scripted runs can check which sounds a scene made and when.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioPlay {
    std::string clip;        // the clip's resource path (or its name when made in code)
    double time = 0.0;       // unscaled seconds since start-up of the current runtime
    std::int64_t frame = 0;  // frame count of the current runtime
    float volume = 1.0f;
};

class NullAudioBackend final : public AudioBackend {
public:
    std::string_view Name() const override { return "null audio"; }
    std::shared_ptr<AudioSample> Decode(const AudioClip& clip, std::string& error) override;
    void PlayOneShot(const AudioClip& clip, const std::shared_ptr<AudioSample>& sample, float volume) override;
    void StopAll() override {}

    const std::vector<AudioPlay>& Plays() const { return _plays; }
    // How many plays of the clip with that path or name were recorded.
    std::size_t CountOf(std::string_view clip) const;
    void ClearPlays() { _plays.clear(); }

private:
    std::vector<AudioPlay> _plays;
};

}  // namespace engine
