#include "engine/host/sdl/SdlAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

class SdlAudioSample final : public AudioSample {
public:
    explicit SdlAudioSample(Mix_Chunk* chunk) : _chunk(chunk) {}
    // Freeing a chunk stops the channels that still play it, so a sample
    // may be released at any time, even after the device has closed.
    ~SdlAudioSample() override { Mix_FreeChunk(_chunk); }
    SdlAudioSample(const SdlAudioSample&) = delete;
    SdlAudioSample& operator=(const SdlAudioSample&) = delete;

    Mix_Chunk* Chunk() const { return _chunk; }

private:
    Mix_Chunk* _chunk;
};

// The sound library below the mixer prints its own diagnostics to the
// terminal when there is no sound card (several lines per probe). They are
// muted while the device opens; the one line the caller logs says what
// happened. NOTE: the device opens beside the first frames, so the mute also
// hides from the terminal what the main thread writes to it in those few
// milliseconds; the log file keeps every line.
class MutedStandardError {
public:
    MutedStandardError()
    {
        std::fflush(stderr);
        _saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (_saved >= 0 && null >= 0) {
            ::dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            ::close(null);
        }
    }
    ~MutedStandardError()
    {
        std::fflush(stderr);
        if (_saved >= 0) {
            ::dup2(_saved, STDERR_FILENO);
            ::close(_saved);
        }
    }
    MutedStandardError(const MutedStandardError&) = delete;
    MutedStandardError& operator=(const MutedStandardError&) = delete;

private:
    int _saved = -1;
};

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkSize = 1024;

}  // namespace

std::unique_ptr<AudioBackend> SdlAudioBackend::OpenDevice(std::string& error)
{
    return Open(error);
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error)
{
    const auto quietly = [](auto call) {
        const MutedStandardError muted;
        return call();
    };
    if (quietly([] { return SDL_InitSubSystem(SDL_INIT_AUDIO); }) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Without the Ogg decoder WAV clips still work; Ogg clips then fail to
    // decode with the mixer's own message.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        Log::InfoFormat("Audio: Ogg Vorbis decoding is unavailable ({})", Mix_GetError());
    }
    if (quietly([] { return Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkSize); }) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    const int channels = Mix_AllocateChannels(kInitialChannels);
    backend->_startOrder.assign(static_cast<std::size_t>(channels), 0);
    backend->_playing.resize(static_cast<std::size_t>(channels));
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::InfoFormat("Audio: playing through {} with {} mixer channels", driver != nullptr ? driver : "?", channels);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend()
{
    Mix_HaltChannel(-1);
    _playing.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioSample> SdlAudioBackend::Decode(const AudioClip& clip, std::string& error)
{
    const auto bytes = clip.EncodedBytes();
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 1);
    if (chunk == nullptr) {
        error = Mix_GetError();
        return nullptr;
    }
    return std::make_shared<SdlAudioSample>(chunk);
}

int SdlAudioBackend::FreeChannel()
{
    for (int channel = 0; channel < ChannelCount(); ++channel) {
        if (Mix_Playing(channel) == 0) {
            return channel;
        }
    }
    if (ChannelCount() < kMaxChannels) {
        const int first = ChannelCount();
        const int channels = Mix_AllocateChannels(std::min(kMaxChannels, ChannelCount() * 2));
        _startOrder.resize(static_cast<std::size_t>(channels), 0);
        _playing.resize(static_cast<std::size_t>(channels));
        if (channels > first) {
            return first;
        }
    }
    // Every channel is busy and the pool is full: the oldest one-shot is
    // the one least missed.
    const auto oldest = std::min_element(_startOrder.begin(), _startOrder.end());
    const int channel = static_cast<int>(oldest - _startOrder.begin());
    Mix_HaltChannel(channel);
    return channel;
}

void SdlAudioBackend::PlayOneShot(const AudioClip& clip, const std::shared_ptr<AudioSample>& sample, float volume)
{
    auto* sdlSample = dynamic_cast<SdlAudioSample*>(sample.get());
    if (sdlSample == nullptr) {
        Log::ErrorFormat("Audio: \"{}\" was not decoded for {}", clip.Name(), Name());
        return;
    }
    const int channel = FreeChannel();
    // The volume is set while the channel is silent, so the one-shot starts
    // at its own volume and not at the previous one's.
    Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(channel, sdlSample->Chunk(), 0) < 0) {
        Log::ErrorFormat("Audio: cannot play \"{}\": {}", clip.Name(), Mix_GetError());
        return;
    }
    _startOrder[static_cast<std::size_t>(channel)] = ++_starts;
    _playing[static_cast<std::size_t>(channel)] = sample;
}

void SdlAudioBackend::StopAll()
{
    Mix_HaltChannel(-1);
}

int SdlAudioBackend::PlayingCount() const
{
    return Mix_Playing(-1);
}

}  // namespace engine
