// The current audio backend and the one call that plays sound through it.
//
// The host chooses the backend once at start-up: it installs the opener of
// its sound device (SDL2_mixer, engine/host/sdl) and Start(AudioOutput::Device)
// opens the device through it or, when there is none (a machine without a
// sound card, a CI runner), falls back to the null backend with one
// information line. A window starts with AudioOutput::DeviceInBackground:
// the device opens on a thread of its own (a machine without a sound card
// takes a good part of a second to find that out), the null backend records
// the plays until then, and the device takes over at the first use after it
// is open, on the main thread. Tests and headless runs use the null backend,
// which records every play. Until a backend is chosen the null one is used.
// Main thread only.
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioBackend;
class AudioClip;
class NullAudioBackend;

enum class AudioOutput { None, Device, DeviceInBackground };

// Opens the sound device; null with `error` set when there is none.
using AudioDeviceOpener = std::unique_ptr<AudioBackend> (*)(std::string& error);

class Audio {
public:
    static AudioBackend& Start(AudioOutput output);
    // What Start(AudioOutput::Device) opens; null (the default) means there
    // is no device.
    static void SetDeviceOpener(AudioDeviceOpener opener);
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& Backend();
    // Whether a device opening in the background has not yet taken over
    // (nor been found missing).
    static bool IsOpening();
    // The current backend when it is the null one (which records plays).
    static NullAudioBackend* Recorder();
    // Closes the device; the null backend takes over. A device still
    // opening is waited for a few seconds at most.
    static void Shutdown();

    // Plays the clip once at `volume` (clamped to 0..1) on the current
    // backend; false, with the reason logged, when the clip cannot be played.
    static bool PlayOneShot(const AudioClip& clip, float volume = 1.0f);
};

// Registers AudioClip and AudioSource with the type registry.
void RegisterAudioTypes();
// Registers the loaders of .wav and .ogg files with the resource cache.
void RegisterAudioAssetLoaders();

}  // namespace engine
