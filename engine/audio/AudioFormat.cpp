/*
 * Works out encoding, channels, sample rate and length from the headers, without decoding any
 * audio. ReadAudioFormat picks a parser by the first four bytes; the WAV one walks chunks until it
 * has the format and the data size, the Ogg one walks pages for the last usable position. The
 * little-endian readers check no bounds, so the parsers establish the range before calling them. A
 * failure returns nothing and sets the error text.
 */
#include "engine/audio/AudioFormat.h"

#include <fmt/format.h>

#include <cstring>
#include <limits>

namespace engine {
namespace {

// Lowest byte first, whatever the byte order of the machine: 44 AC 00 00 (hex) reads as 0xAC44,
// which is 44100. Needs at + 4 <= bytes.size().
std::uint32_t ReadLe32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

std::uint16_t ReadLe16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint64_t ReadLe64(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint64_t>(ReadLe32(bytes, at)) |
           (static_cast<std::uint64_t>(ReadLe32(bytes, at + 4)) << 32);
}

// The length is tested before the comparison, so a tag cut off by the end of the data gives false,
// not a read past it.
bool HasTag(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag)
{
    const std::size_t length = std::strlen(tag);
    return bytes.size() >= at + length && std::memcmp(bytes.data() + at, tag, length) == 0;
}

// Sample encodings whose length follows from the data size: integer PCM,
// float PCM, and the extensible header that wraps either.
constexpr std::uint16_t kWavPcm = 1;
constexpr std::uint16_t kWavFloat = 3;
constexpr std::uint16_t kWavExtensible = 0xFFFE;

// bodyOffset counts from the start of the file, not of the page; totalSize covers header, segment
// table and body, and so is the step to the next page.
struct OggPage {
    std::uint8_t headerType = 0;
    std::uint64_t granule = 0;
    std::uint32_t serial = 0;
    std::size_t bodyOffset = 0;
    std::size_t bodySize = 0;
    std::size_t totalSize = 0;
};

// The page at `at`, or nothing when the bytes there are not a whole page.
std::optional<OggPage> ReadOggPage(std::span<const std::uint8_t> bytes, std::size_t at)
{
    constexpr std::size_t kHeaderSize = 27;
    if (!HasTag(bytes, at, "OggS") || bytes.size() < at + kHeaderSize) {
        return std::nullopt;
    }
    OggPage page;
    page.headerType = bytes[at + 5];
    page.granule = ReadLe64(bytes, at + 6);
    page.serial = ReadLe32(bytes, at + 14);
    const std::size_t segments = bytes[at + 26];
    // The segment table has to be in range before the loop below sums it.
    if (bytes.size() < at + kHeaderSize + segments) {
        return std::nullopt;
    }
    // The table holds one length byte per segment. Two segments of 255 and 10 bytes give a body of
    // 265 that starts 29 bytes into the page, and a total of 27 + 2 + 265 = 294.
    for (std::size_t i = 0; i < segments; ++i) {
        page.bodySize += bytes[at + kHeaderSize + i];
    }
    page.bodyOffset = at + kHeaderSize + segments;
    page.totalSize = kHeaderSize + segments + page.bodySize;
    // With this check passed, callers may index anywhere within bodySize bytes from bodyOffset.
    if (bytes.size() < at + page.totalSize) {
        return std::nullopt;
    }
    return page;
}

}  // namespace

std::string_view ToString(AudioEncoding encoding)
{
    return encoding == AudioEncoding::Wav ? "WAV" : "Ogg Vorbis";
}

std::optional<AudioFormat> ReadAudioFormat(std::span<const std::uint8_t> bytes, std::string& error)
{
    if (HasTag(bytes, 0, "RIFF")) {
        return ReadWavFormat(bytes, error);
    }
    if (HasTag(bytes, 0, "OggS")) {
        return ReadOggVorbisFormat(bytes, error);
    }
    error = "not a WAV or Ogg Vorbis file (unknown signature)";
    return std::nullopt;
}

std::optional<AudioFormat> ReadWavFormat(std::span<const std::uint8_t> bytes, std::string& error)
{
    // ReadAudioFormat has matched RIFF alone, which other kinds of file share; the WAVE tag at
    // byte 8 settles it.
    if (!HasTag(bytes, 0, "RIFF") || !HasTag(bytes, 8, "WAVE")) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return std::nullopt;
    }
    std::optional<AudioFormat> format;
    std::uint16_t blockAlign = 0;
    std::size_t at = 12;
    // A chunk starts with a 4-byte tag and a 4-byte size. Requiring all 8 also keeps bytes.size()
    // - body below from wrapping around; a shorter tail ends the walk.
    while (at + 8 <= bytes.size()) {
        const std::uint32_t chunkSize = ReadLe32(bytes, at + 4);
        const std::size_t body = at + 8;
        // Writers that stream often leave the size of the last chunk too
        // large (or at 0xFFFFFFFF); what is in the file is what plays.
        const std::size_t available = std::min<std::size_t>(chunkSize, bytes.size() - body);
        if (HasTag(bytes, at, "fmt ")) {
            if (available < 16) {
                error = "WAV format chunk is shorter than 16 bytes";
                return std::nullopt;
            }
            const std::uint16_t encoding = ReadLe16(bytes, body);
            if (encoding != kWavPcm && encoding != kWavFloat && encoding != kWavExtensible) {
                error = "unsupported WAV sample encoding " + std::to_string(encoding) + " (PCM or float expected)";
                return std::nullopt;
            }
            format = AudioFormat{AudioEncoding::Wav, ReadLe16(bytes, body + 2),
                                 static_cast<int>(ReadLe32(bytes, body + 4)), 0};
            blockAlign = ReadLe16(bytes, body + 12);
            // A rate above the int range turns negative in the cast and is refused here too.
            // blockAlign divides the data size later, so zero must not get through.
            if (format->channels == 0 || format->sampleRate <= 0 || blockAlign == 0) {
                error = "WAV format chunk has no channels, sample rate or block size";
                return std::nullopt;
            }
        } else if (HasTag(bytes, at, "data")) {
            if (!format) {
                error = "WAV data chunk comes before the format chunk";
                return std::nullopt;
            }
            // blockAlign is the size of one frame across all channels, and the division drops an
            // incomplete last frame: 1003 bytes of 16-bit stereo, 4 bytes a frame, give 250
            // frames.
            format->frames = static_cast<std::int64_t>(available / blockAlign);
            return format;
        }
        // Chunks are padded to an even size.
        at = body + chunkSize + (chunkSize & 1u);
    }
    error = format ? "WAV file has no data chunk" : "WAV file has no format chunk";
    return std::nullopt;
}

std::optional<AudioFormat> ReadOggVorbisFormat(std::span<const std::uint8_t> bytes, std::string& error)
{
    const std::optional<OggPage> first = ReadOggPage(bytes, 0);
    if (!first) {
        error = "not an Ogg file (first page missing or cut short)";
        return std::nullopt;
    }
    // The identification header: packet type 1, "vorbis", version (4 bytes),
    // channels (1), sample rate (4).
    const std::size_t id = first->bodyOffset;
    // 16 bytes cover everything read from the header: type at 0, tag at 1 to 6, version at 7 to
    // 10, channels at 11, rate at 12 to 15.
    if (first->bodySize < 16 || bytes[id] != 1 || !HasTag(bytes, id + 1, "vorbis")) {
        error = "Ogg file does not start with a Vorbis stream";
        return std::nullopt;
    }
    AudioFormat format{AudioEncoding::OggVorbis, bytes[id + 11], static_cast<int>(ReadLe32(bytes, id + 12)), 0};
    if (format.channels == 0 || format.sampleRate <= 0) {
        error = "Vorbis header has no channels or sample rate";
        return std::nullopt;
    }
    // The length is the granule position (samples per channel) of the last
    // page of the stream that has one. A cut-off tail leaves the length of
    // what is complete.
    constexpr std::uint64_t kNoGranule = ~std::uint64_t{0};
    // Starts again from the first page. Each page read is at least 27 bytes long, so the walk
    // moves forward until no whole page is left.
    for (std::size_t at = 0;;) {
        const std::optional<OggPage> page = ReadOggPage(bytes, at);
        if (!page) {
            break;
        }
        // Pages of other streams in the same file are stepped over. Later positions replace
        // earlier ones: 0, 44100, then 88200 leaves 88200 frames, two seconds at 44100 Hz.
        if (page->serial == first->serial && page->granule != kNoGranule) {
            // No real stream is that long; as a length it would be negative.
            if (page->granule > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                error =
                    fmt::format("Ogg page at byte {} has a granule position beyond any length ({})", at, page->granule);
                return std::nullopt;
            }
            format.frames = static_cast<std::int64_t>(page->granule);
        }
        at += page->totalSize;
    }
    return format;
}

}  // namespace engine
