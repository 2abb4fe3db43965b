#include "engine/audio/Audio.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/data/ResourceCache.h"
#include "engine/data/TypeRegistry.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
std::unique_ptr<AudioBackend>& Current()
{
    static std::unique_ptr<AudioBackend> backend;
    return backend;
}

std::atomic<std::uint64_t> g_nextSerial{1};
AudioDeviceOpener g_deviceOpener = nullptr;
}  // namespace

AudioBackend::AudioBackend() : _serial(g_nextSerial++) {}

AudioBackend& Audio::Start(AudioOutput output)
{
    // The old backend closes first: two SDL backends cannot share the
    // device.
    Current().reset();
    if (output == AudioOutput::Device) {
        std::string error = "no sound device backend is installed";
        if (auto device = g_deviceOpener != nullptr ? g_deviceOpener(error) : nullptr) {
            Current() = std::move(device);
            return *Current();
        }
        Log::InfoFormat("Audio: no sound device ({}); sounds are recorded but not played", error);
    }
    Current() = std::make_unique<NullAudioBackend>();
    return *Current();
}

void Audio::SetDeviceOpener(AudioDeviceOpener opener)
{
    g_deviceOpener = opener;
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend)
{
    Current() = std::move(backend);
}

AudioBackend& Audio::Backend()
{
    if (Current() == nullptr) {
        Current() = std::make_unique<NullAudioBackend>();
    }
    return *Current();
}

NullAudioBackend* Audio::Recorder()
{
    return dynamic_cast<NullAudioBackend*>(&Backend());
}

void Audio::Shutdown()
{
    Current().reset();
}

bool Audio::PlayOneShot(const AudioClip& clip, float volume)
{
    AudioBackend& backend = Backend();
    std::string error;
    std::shared_ptr<AudioSample> sample = clip.SampleFor(backend, error);
    if (sample == nullptr) {
        Log::ErrorFormat("Audio: cannot play \"{}\" on {}: {}", clip.Name(), backend.Name(), error);
        return false;
    }
    backend.PlayOneShot(clip, sample, std::clamp(volume, 0.0f, 1.0f));
    return true;
}

void RegisterAudioTypes()
{
    TypeRegistry::RegisterAsset<AudioClip>("AudioClip");
    TypeRegistry::RegisterComponent<AudioSource>("AudioSource");
}

void RegisterAudioAssetLoaders()
{
    ResourceCache::RegisterLoader("wav", &AudioClip::LoadFile);
    ResourceCache::RegisterLoader("ogg", &AudioClip::LoadFile);
}

}  // namespace engine
