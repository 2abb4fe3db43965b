// The audio backend that plays through the sound device with SDL2_mixer:
// clips are decoded into mixer chunks and each one-shot takes a free mixer
// channel, so overlapping one-shots sound together. The channel pool grows
// when all channels are busy, up to a limit past which the oldest one-shot
// gives way.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SdlAudioBackend final : public AudioBackend {
public:
    static constexpr int kInitialChannels = 16;
    static constexpr int kMaxChannels = 128;

    // Opens the default sound device; null with `error` set when there is
    // none or it cannot be opened.
    static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
    // Open as the audio layer's device opener (Audio::SetDeviceOpener).
    static std::unique_ptr<AudioBackend> OpenDevice(std::string& error);
    ~SdlAudioBackend() override;

    std::string_view Name() const override { return "SDL2_mixer"; }
    std::shared_ptr<AudioSample> Decode(const AudioClip& clip, std::string& error) override;
    void PlayOneShot(const AudioClip& clip, const std::shared_ptr<AudioSample>& sample, float volume) override;
    void StopAll() override;

    int ChannelCount() const { return static_cast<int>(_startOrder.size()); }
    // Channels that are playing right now.
    int PlayingCount() const;

private:
    SdlAudioBackend() = default;
    int FreeChannel();

    // When each channel last started, by a running counter: the channel
    // with the smallest value holds the oldest one-shot.
    std::vector<std::uint64_t> _startOrder;
    // The sample each channel plays, kept alive while it may be playing.
    std::vector<std::shared_ptr<AudioSample>> _playing;
    std::uint64_t _starts = 0;
};

}  // namespace engine
