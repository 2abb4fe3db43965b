/*
 * Tests sound from the file bytes up to the output device. Small builders write WAV and Ogg files
 * in memory, so that clip lengths and refusals can be checked against known headers. Playback is
 * checked through a null backend that records each play, through a fake device whose opening the
 * test controls, and through the SDL mixer on its dummy driver. The audio state is static, so the
 * fixture installs the null backend before each test and shuts audio down after it.
 */
#include "support/EngineFixture.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/host/sdl/SdlAudioBackend.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Audio;
using engine::AudioClip;
using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, as WAV and Ogg store numbers: 8000 is 0x1F40 and becomes 40 1F. Bits
// above the lowest 16 are dropped.
void Put16(Bytes& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
// Low half first, so 44100 (0xAC44) becomes 44 AC 00 00.
void Put32(Bytes& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void Put64(Bytes& out, std::uint64_t v)
{
    Put32(out, static_cast<std::uint32_t>(v));
    Put32(out, static_cast<std::uint32_t>(v >> 32));
}
// Copies exactly four characters without the terminator, so the tag must be at least that long.
void PutTag(Bytes& out, const char* tag)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

// What MakeWav writes into a file. With the defaults, one frame is one byte and 8000 of them last
// a second.
struct WavSpec {
    std::uint32_t frames = 0;
    std::uint16_t channels = 1;
    std::uint32_t sampleRate = 8000;
    std::uint16_t bitsPerSample = 8;
    // 1 is plain PCM and 3 is floating point, as in the WAV format chunk.
    std::uint16_t encoding = 1;
    bool extraChunkFirst = false;           // an odd-sized "LIST" chunk before "fmt "
    std::optional<std::uint32_t> dataSize;  // what the data chunk claims, when not the truth
};

WavSpec Wav(std::uint32_t frames, std::uint16_t channels = 1, std::uint32_t sampleRate = 8000,
            std::uint16_t bitsPerSample = 8, std::uint16_t encoding = 1)
{
    WavSpec spec;
    spec.frames = frames;
    spec.channels = channels;
    spec.sampleRate = sampleRate;
    spec.bitsPerSample = bitsPerSample;
    spec.encoding = encoding;
    return spec;
}

Bytes MakeWav(const WavSpec& spec)
{
    // Bytes per frame over all channels: 16-bit stereo gives 2 * 16 / 8 = 4. With no channels, or
    // with 4-bit mono, it comes to 0 and no sample bytes are written.
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(spec.channels * spec.bitsPerSample / 8);
    Bytes out;
    PutTag(out, "RIFF");
    Put32(out, 0);  // patched below
    PutTag(out, "WAVE");
    if (spec.extraChunkFirst) {
        PutTag(out, "LIST");
        // The size counts three bytes, but chunks start on even offsets. A reader that forgets the
        // pad byte would look for "fmt " one byte too early.
        Put32(out, 3);
        out.insert(out.end(), {'a', 'b', 'c', 0});  // three bytes and the pad byte
    }
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, spec.encoding);
    Put16(out, spec.channels);
    Put32(out, spec.sampleRate);
    // Bytes per second: 44100 frames of 4 bytes give 176400.
    Put32(out, spec.sampleRate * blockAlign);
    Put16(out, blockAlign);
    Put16(out, spec.bitsPerSample);
    PutTag(out, "data");
    const std::uint32_t bytes = spec.frames * blockAlign;
    // Just the claim changes here; the samples written below keep their true size.
    Put32(out, spec.dataSize.value_or(bytes));
    // 8-bit WAV samples are unsigned, so their silence is the middle value 0x80. Wider samples are
    // signed or floating point and are silent at zero.
    out.resize(out.size() + bytes, spec.bitsPerSample == 8 ? 0x80 : 0x00);  // silence
    // Leaves out the "RIFF" tag and the size field itself, 8 bytes in all. It can be known only
    // now that the rest is written.
    const auto riffSize = static_cast<std::uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) {
        // Overwrites bytes 4 to 7 in the same low-byte-first order that Put32 uses.
        out[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(riffSize >> (8 * i));
    }
    return out;
}

// One Ogg page holding one packet (CRC left zero: readers of the header
// need not check it).
void PutOggPage(Bytes& out, std::uint32_t serial, std::uint32_t sequence, std::uint64_t granule, const Bytes& packet)
{
    PutTag(out, "OggS");
    out.push_back(0);  // version
    // Marks the first page of the stream.
    out.push_back(sequence == 0 ? 0x02 : 0x00);
    Put64(out, granule);
    Put32(out, serial);
    Put32(out, sequence);
    Put32(out, 0);
    // Ogg gives a packet's length as a run of 255s closed by a smaller byte: 300 becomes 255, 45.
    // A length of exactly 255 becomes 255, 0, since without the closing byte the packet would seem
    // to go on in the next page.
    std::size_t left = packet.size();
    Bytes lacing;
    while (left >= 255) {
        lacing.push_back(255);
        left -= 255;
    }
    lacing.push_back(static_cast<std::uint8_t>(left));
    // The number of length bytes must fit in one byte, which limits a packet here to 254 * 255 +
    // 254 = 65024 bytes.
    out.push_back(static_cast<std::uint8_t>(lacing.size()));
    out.insert(out.end(), lacing.begin(), lacing.end());
    out.insert(out.end(), packet.begin(), packet.end());
}

// Builds the first packet of a Vorbis stream, the one that names the channel count and sample
// rate. The packet type 1 and the word "vorbis" at its start are what tell it from other codecs in
// an Ogg file.
Bytes VorbisIdHeader(std::uint8_t channels, std::uint32_t rate)
{
    Bytes id{1, 'v', 'o', 'r', 'b', 'i', 's'};
    Put32(id, 0);
    id.push_back(channels);
    Put32(id, rate);
    Put32(id, 0);
    Put32(id, 128000);
    Put32(id, 0);
    id.push_back(0xB8);
    id.push_back(1);
    return id;
}

// Four pages of one stream, of which just the first holds a real packet; the rest are filler, so
// the file can be measured but not decoded. The granule is the sample position at the end of a
// page, so the length is lastGranule / rate.
Bytes MakeOgg(std::uint8_t channels, std::uint32_t rate, std::uint64_t lastGranule)
{
    Bytes out;
    PutOggPage(out, 7, 0, 0, VorbisIdHeader(channels, rate));
    PutOggPage(out, 7, 1, 0, Bytes(40, 3));
    // Carries half the final position, which is the length left when the last page is damaged.
    PutOggPage(out, 7, 2, lastGranule / 2, Bytes(300, 0));
    PutOggPage(out, 7, 3, lastGranule, Bytes(20, 0));
    return out;
}

class AudioTest : public enginetest::EngineFixture {
protected:
    AudioTest() { Audio::SetBackend(std::make_unique<engine::NullAudioBackend>()); }
    // Audio outlives the fixture, so a backend or a running opening would otherwise carry over
    // into the next test.
    ~AudioTest() override { Audio::Shutdown(); }

    std::filesystem::path Write(const std::string& name, const Bytes& bytes)
    {
        const auto path = folder / name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before a caller opens the path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    enginetest::TemporaryFolder temporary{"addonshelf-audio"};
    // Initialised from the member above, so the two must stay in this order.
    std::filesystem::path folder = temporary.Path();
};

TEST_F(AudioTest, WavClipLengthComesFromItsHeader)
{
    // 11025 frames at 22050 per second make 0.5 seconds, whatever the sample size.
    WavSpec afterOddChunk = Wav(11025, 1, 22050, 32, 3);
    afterOddChunk.extraChunkFirst = true;
    WavSpec oversized = Wav(2000);
    // The file holds 2000 bytes of samples while its header claims about 4 GiB. The length must
    // follow what is there: 2000 / 8000 = 0.25 seconds.
    oversized.dataSize = 0xFFFFFFFFu;
    struct Case {
        const char* what;
        WavSpec spec;
        int channels;
        double seconds;
    };
    const Case cases[] = {
        {"8-bit mono", Wav(4000), 1, 0.5},
        {"16-bit stereo", Wav(88200, 2, 44100, 16), 2, 2.0},
        {"float mono after an odd-sized chunk", afterOddChunk, 1, 0.5},
        {"data size claimed past the end of the file", oversized, 1, 0.25},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::LoadFile(Write("clip.wav", MakeWav(c.spec)), error);
        ASSERT_NE(clip, nullptr) << c.what << ": " << error;
        EXPECT_EQ(clip->Encoding(), engine::AudioEncoding::Wav) << c.what;
        EXPECT_EQ(clip->Channels(), c.channels) << c.what;
        EXPECT_DOUBLE_EQ(clip->Length(), c.seconds) << c.what;
        // The name is the file name without folder or extension.
        EXPECT_EQ(clip->Name(), "clip") << c.what;
    }
}

TEST_F(AudioTest, OggVorbisClipLengthComesFromTheLastGranule)
{
    std::string error;
    // The last granule is 144000, which at 48000 per second is 3 seconds.
    auto clip = AudioClip::LoadFile(Write("music.ogg", MakeOgg(2, 48000, 48000 * 3)), error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->Encoding(), engine::AudioEncoding::OggVorbis);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->SampleRate(), 48000);
    EXPECT_DOUBLE_EQ(clip->Length(), 3.0);

    // A cut-off last page leaves the length of the pages that are whole.
    Bytes cut = MakeOgg(1, 48000, 48000 * 3);
    // The last page ends in a 20-byte packet, so its header stays whole while its body is short.
    // The page before it ends at 72000, hence 1.5 seconds.
    cut.resize(cut.size() - 5);
    clip = AudioClip::LoadFile(Write("cut.ogg", cut), error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_DOUBLE_EQ(clip->Length(), 1.5);
}

TEST_F(AudioTest, BadSoundFilesAreRefusedWithTheReason)
{
    Bytes noData = MakeWav(Wav(10));
    // The headers of a plain WAV take 44 bytes, and the last 8 are the data tag and its size. What
    // stays is a file that ends after its format chunk.
    noData.resize(44 - 8);  // drop the data chunk header and samples
    // Put together by hand, because MakeWav writes the format chunk first.
    Bytes dataFirst;
    PutTag(dataFirst, "RIFF");
    Put32(dataFirst, 12);
    PutTag(dataFirst, "WAVE");
    PutTag(dataFirst, "data");
    Put32(dataFirst, 0);
    Bytes opus;
    // A well-formed page whose packet belongs to another codec, so the refusal has to come from
    // the packet and not from the page.
    PutOggPage(opus, 1, 0, 0, Bytes{'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 2, 0, 0, 0x80, 0xBB, 0, 0, 0, 0, 0});

    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, "unknown signature"},
        {"no data chunk", noData, "no data chunk"},
        {"data before format", dataFirst, "before the format chunk"},
        {"compressed WAV", MakeWav(Wav(8, 1, 8000, 4, 2)), "unsupported WAV sample encoding 2"},
        {"no channels", MakeWav(Wav(8, 0)), "no channels"},
        {"Ogg but not Vorbis", opus, "not start with a Vorbis stream"},
        {"truncated Ogg", Bytes{'O', 'g', 'g', 'S', 0, 2}, "cut short"},
        // Read as a length, a granule position this large was negative.
        {"Ogg without end", MakeOgg(2, 48000, 0x8000000000000000u), "granule position beyond any length"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The Ogg cases are written under a .wav name too, so the format must be told from the
        // bytes and not from the extension.
        EXPECT_EQ(AudioClip::LoadFile(Write("bad.wav", c.bytes), error), nullptr) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_EQ(AudioClip::LoadFile(folder / "missing.wav", error), nullptr);
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST_F(AudioTest, NullBackendRecordsEveryOneShotIncludingOverlappingOnes)
{
    std::string error;
    auto click = AudioClip::LoadFile(Write("click.wav", MakeWav(Wav(8000))), error);
    ASSERT_NE(click, nullptr) << error;
    // The recorder lists plays under this path, which the checks below look for.
    click->SetResourcePath("Sounds/Click");
    auto& source = engine::GameObject::Create("Speaker").AddComponent<engine::AudioSource>();
    source.SetVolume(0.5f);

    // Moves off frame 0, so that a recorded frame number of 2 cannot be a mere default.
    Rt().RunFrames(2);
    // Two one-shots of a one-second clip within the same frame: the second
    // does not replace the first.
    EXPECT_TRUE(source.PlayOneShot(click));
    EXPECT_TRUE(source.PlayOneShot(click, 0.5f));
    Rt().RunFrames(3);
    EXPECT_TRUE(source.PlayOneShot(click));

    engine::NullAudioBackend* recorder = Audio::Recorder();
    ASSERT_NE(recorder, nullptr);
    // Refers to the recorder's own list, so the size check at the end would notice a refused play
    // that was recorded all the same.
    const auto& plays = recorder->Plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(recorder->CountOf("Sounds/Click"), 3u);
    EXPECT_EQ(plays[0].clip, "Sounds/Click");
    EXPECT_EQ(plays[0].frame, 2);
    EXPECT_EQ(plays[1].frame, 2);
    EXPECT_EQ(plays[2].frame, 5);
    EXPECT_DOUBLE_EQ(plays[0].time, plays[1].time);
    // Three frames lie between the plays, and the test clock advances a sixtieth of a second per
    // frame.
    EXPECT_DOUBLE_EQ(plays[2].time - plays[0].time, 3.0 / 60.0);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    // The source's volume times that of the call: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(plays[1].volume, 0.25f);

    // A source that is switched off, or no clip, makes no sound.
    source.SetEnabled(false);
    EXPECT_FALSE(source.PlayOneShot(click));
    source.SetEnabled(true);
    EXPECT_FALSE(source.PlayOneShot(nullptr));
    EXPECT_EQ(plays.size(), 3u);
}

using enginetest::ScopedEnvironment;

// A sound device whose opening waits until the test lets it finish, on the
// opening thread; it counts its plays.
struct GatedDevice {
    // Guards the three fields below, which the test and the opening thread both use. They are
    // static because Open is handed over as a plain function, with no object to carry them.
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline bool isOpen = false;  // the test lets the opening finish
    static inline bool isFound = true;  // whether there is a device to open
    // Devices destroyed since the last Reset, which is how a test sees that one was really closed.
    static inline int closed = 0;

    class Device final : public engine::AudioBackend {
    public:
        ~Device() override
        {
            std::lock_guard lock(mutex);
            ++closed;
        }
        std::string_view Name() const override { return "gated device"; }
        std::shared_ptr<engine::AudioSample> Decode(const AudioClip&, std::string&) override
        {
            // Accepts any clip with an empty sample, since no sound is ever produced.
            return std::make_shared<engine::AudioSample>();
        }
        void PlayOneShot(const AudioClip&, const std::shared_ptr<engine::AudioSample>&, float) override { ++plays; }
        void StopAll() override {}
        int plays = 0;
    };

    static std::unique_ptr<engine::AudioBackend> Open(std::string& error)
    {
        std::unique_lock lock(mutex);
        // Tests the flag before sleeping, so a Let that came earlier is not lost.
        changed.wait(lock, [] { return isOpen; });
        if (!isFound) {
            error = "the gate found no device";
            return nullptr;
        }
        // The lock is still held here. Creating a Device does not take the mutex, but destroying
        // one does, so none may be destroyed inside this function.
        return std::make_unique<Device>();
    }
    // Must come before Start, as the gate and the count keep their values from the test before.
    static void Reset(bool found)
    {
        std::lock_guard lock(mutex);
        isOpen = false;
        isFound = found;
        closed = 0;
    }
    // The gate stays open until the next Reset, so later openings pass straight through.
    static void Let()
    {
        std::lock_guard lock(mutex);
        isOpen = true;
        changed.notify_all();
    }
    static int Closed()
    {
        std::lock_guard lock(mutex);
        return closed;
    }
};

// Until the opening thread is done (bounded): what a frame loop sees.
void WaitWhileOpening()
{
    // At most 5000 sleeps of at least a millisecond each. A stuck opening then fails the checks
    // that follow instead of hanging the run.
    for (int i = 0; i < 5000 && Audio::IsOpening(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST_F(AudioTest, ADeviceOpeningInTheBackgroundTakesOverOnceOpenAndTheNullBackendRecordsUntilThen)
{
    GatedDevice::Reset(true);
    Audio::SetDeviceOpener(&GatedDevice::Open);
    std::string error;
    auto clip = AudioClip::LoadFile(Write("click.wav", MakeWav(Wav(800))), error);
    ASSERT_NE(clip, nullptr) << error;

    // Start returns at once, with the device still opening.
    engine::AudioBackend& first = Audio::Start(engine::AudioOutput::DeviceInBackground);
    EXPECT_NE(dynamic_cast<engine::NullAudioBackend*>(&first), nullptr);
    // Certain at this point, because the gate has not been opened yet.
    EXPECT_TRUE(Audio::IsOpening());
    EXPECT_TRUE(Audio::PlayOneShot(*clip));
    ASSERT_NE(Audio::Recorder(), nullptr);
    EXPECT_EQ(Audio::Recorder()->Plays().size(), 1u);

    GatedDevice::Let();
    WaitWhileOpening();
    EXPECT_FALSE(Audio::IsOpening());
    auto* device = dynamic_cast<GatedDevice::Device*>(&Audio::Backend());
    // The device has taken the null backend's place, so the reference called first is not used
    // from here on.
    ASSERT_NE(device, nullptr);
    // The clip was made while the null backend was in charge and must still play on the device
    // that replaced it.
    EXPECT_TRUE(Audio::PlayOneShot(*clip));
    EXPECT_EQ(device->plays, 1);
    EXPECT_TRUE(log->Messages(engine::LogLevel::Information).empty());
    Audio::Shutdown();
    // Shutdown destroys the device, so the pointer to it above must not be used any more.
    EXPECT_EQ(GatedDevice::Closed(), 1);
}

TEST_F(AudioTest, ABackgroundOpeningThatFindsNoDeviceLeavesTheNullBackendWithOneLine)
{
    GatedDevice::Reset(false);
    Audio::SetDeviceOpener(&GatedDevice::Open);
    engine::AudioBackend& first = Audio::Start(engine::AudioOutput::DeviceInBackground);
    GatedDevice::Let();
    WaitWhileOpening();
    // The same object, not a fresh null backend, so plays recorded during the attempt are kept.
    EXPECT_EQ(&Audio::Backend(), &first);
    const auto lines = log->Messages(engine::LogLevel::Information);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("the gate found no device"), std::string::npos) << lines[0];
}

TEST_F(AudioTest, ShutdownWaitsForADeviceStillOpeningAndClosesIt)
{
    GatedDevice::Reset(true);
    Audio::SetDeviceOpener(&GatedDevice::Open);
    Audio::Start(engine::AudioOutput::DeviceInBackground);
    // The opening finishes while the app is shutting down.
    std::thread late([] {
        // Gives Shutdown time to begin its wait. If the gate opens sooner, the checks below hold
        // just the same.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        GatedDevice::Let();
    });
    // Blocks until the opening ends, so the gate has to be opened from another thread; a Let
    // placed after this call would never be reached.
    Audio::Shutdown();
    late.join();
    // The device arrived too late to be used and still has to be closed, exactly once.
    EXPECT_EQ(GatedDevice::Closed(), 1);
    EXPECT_FALSE(Audio::IsOpening());
}

TEST_F(AudioTest, DeviceOutputFallsBackToTheNullBackendWithOneLine)
{
    // SDL picks its audio driver by this variable. A name it does not know makes the opening fail
    // even on a machine with a sound card.
    ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
    Audio::SetDeviceOpener(&engine::SdlAudioBackend::OpenDevice);
    engine::AudioBackend& backend = Audio::Start(engine::AudioOutput::Device);
    EXPECT_NE(dynamic_cast<engine::NullAudioBackend*>(&backend), nullptr);
    const auto lines = log->Messages(engine::LogLevel::Information);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no sound device"), std::string::npos) << lines[0];
    // A machine without sound is a normal case, so it is reported as information and not as an
    // error.
    EXPECT_TRUE(log->Messages(engine::LogLevel::Error).empty());
}

TEST_F(AudioTest, MixerBackendPlaysOverlappingOneShotsOnSeparateChannels)
{
    // The dummy driver runs the mixer without a sound card.
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    std::string error;
    auto mixer = engine::SdlAudioBackend::Open(error);
    if (mixer == nullptr) {
        // Without a mixer there is nothing to test, so this counts as skipped and not as failed.
        GTEST_SKIP() << "the mixer cannot open even the dummy driver: " << error;
    }
    // Taken before ownership moves to Audio. The object itself stays where it is, so the reference
    // holds as long as this backend is installed.
    engine::SdlAudioBackend& device = *mixer;
    Audio::SetBackend(std::move(mixer));

    // Long enough that nothing finishes while the test looks.
    auto clip = AudioClip::LoadFile(Write("hum.wav", MakeWav(Wav(8000 * 60))), error);
    ASSERT_NE(clip, nullptr) << error;
    // Four more than the pool starts with, so the last ones can play only if it grows.
    const int plays = engine::SdlAudioBackend::kInitialChannels + 4;
    for (int i = 0; i < plays; ++i) {
        EXPECT_TRUE(Audio::PlayOneShot(*clip, 0.3f));
    }
    EXPECT_EQ(device.PlayingCount(), plays) << "each one-shot keeps playing; the channel pool grows";
    EXPECT_GE(device.ChannelCount(), plays);

    // A header the clip reads but samples the mixer cannot decode (12-bit
    // PCM) fail when the clip is made, with the mixer's reason.
    error.clear();
    // The header is consistent, with 2 * 12 / 8 = 3 bytes per frame, so the clip's own reader
    // accepts it. The refusal comes from the mixer, which therefore has to be the installed
    // backend at this point.
    EXPECT_EQ(AudioClip::FromBytes(MakeWav(Wav(100, 2, 8000, 12)), "odd", error), nullptr);
    EXPECT_NE(error.find("12-bit"), std::string::npos) << error;

    device.StopAll();
    EXPECT_EQ(device.PlayingCount(), 0);
}

}  // namespace
