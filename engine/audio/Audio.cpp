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
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine {
namespace {
std::unique_ptr<AudioBackend>& Current()
{
    static std::unique_ptr<AudioBackend> backend;
    return backend;
}

std::atomic<std::uint64_t> g_nextSerial{1};
AudioDeviceOpener g_deviceOpener = nullptr;

// How long the app waits at exit (or at the next Start) for a device that
// is still opening; past it the opening thread is left to the process's end.
constexpr auto kOpeningBound = std::chrono::seconds(3);

// A device opening on a thread of its own, shared with that thread.
struct Opening {
    std::mutex mutex;
    std::condition_variable done;
    bool isDone = false;
    // Set when nobody waits any more: the thread then keeps what it opened.
    bool isAbandoned = false;
    std::unique_ptr<AudioBackend> device;
    std::string error;
};

std::shared_ptr<Opening>& Pending()
{
    static std::shared_ptr<Opening> opening;
    return opening;
}

void LogNoDevice(const std::string& error)
{
    Log::InfoFormat("Audio: no sound device ({}); sounds are recorded but not played", error);
}

// Takes over the device once it is open (or logs that there is none);
// with `wait`, waits for it up to the bound first.
void TakeOpened(bool wait)
{
    std::shared_ptr<Opening>& pending = Pending();
    if (!pending) {
        return;
    }
    std::unique_lock lock(pending->mutex);
    if (wait) {
        pending->done.wait_for(lock, kOpeningBound, [&] { return pending->isDone; });
    }
    if (!pending->isDone) {
        if (wait) {
            pending->isAbandoned = true;
            lock.unlock();
            Log::Info("Audio: the sound device is still opening; it is left behind");
            pending.reset();
        }
        return;
    }
    std::unique_ptr<AudioBackend> device = std::move(pending->device);
    const std::string error = pending->error;
    lock.unlock();
    pending.reset();
    if (device != nullptr) {
        Current() = std::move(device);
    } else {
        LogNoDevice(error);
    }
}

}  // namespace

AudioBackend::AudioBackend() : _serial(g_nextSerial++) {}

AudioBackend& Audio::Start(AudioOutput output)
{
    // The old backend closes first: two SDL backends cannot share the
    // device.
    TakeOpened(true);
    Current().reset();
    if (output == AudioOutput::Device) {
        std::string error = "no sound device backend is installed";
        if (auto device = g_deviceOpener != nullptr ? g_deviceOpener(error) : nullptr) {
            Current() = std::move(device);
            return *Current();
        }
        LogNoDevice(error);
    }
    Current() = std::make_unique<NullAudioBackend>();
    if (output == AudioOutput::DeviceInBackground) {
        if (g_deviceOpener == nullptr) {
            LogNoDevice("no sound device backend is installed");
            return *Current();
        }
        auto opening = std::make_shared<Opening>();
        Pending() = opening;
        std::thread([opening, opener = g_deviceOpener] {
            std::string error;
            std::unique_ptr<AudioBackend> device = opener(error);
            std::lock_guard lock(opening->mutex);
            if (opening->isAbandoned) {
                // The app has moved on (or is ending): the device stays
                // open until the process ends.
                (void)device.release();  // NOLINT(bugprone-unused-return-value)
                return;
            }
            opening->device = std::move(device);
            opening->error = std::move(error);
            opening->isDone = true;
            opening->done.notify_all();
        }).detach();
    }
    return *Current();
}

void Audio::SetDeviceOpener(AudioDeviceOpener opener)
{
    g_deviceOpener = opener;
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend)
{
    TakeOpened(true);
    Current() = std::move(backend);
}

AudioBackend& Audio::Backend()
{
    TakeOpened(false);
    if (Current() == nullptr) {
        Current() = std::make_unique<NullAudioBackend>();
    }
    return *Current();
}

NullAudioBackend* Audio::Recorder()
{
    return dynamic_cast<NullAudioBackend*>(&Backend());
}

bool Audio::IsOpening()
{
    TakeOpened(false);
    return Pending() != nullptr;
}

void Audio::Shutdown()
{
    TakeOpened(true);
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
