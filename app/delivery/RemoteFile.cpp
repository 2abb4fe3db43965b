/*
 * Turns a catalogue record into a download: Of copies the record's file fields, ResolvedUrl checks
 * them and yields the absolute address, and DownloadSettings builds the transfer's limits. The
 * checks are made in ResolvedUrl, not in Of, so a RemoteFile can hold values that were never
 * checked.
 */
#include "app/delivery/RemoteFile.h"

#include "app/catalogue/ModData.h"
#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "engine/platform/WebAddress.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace app {
namespace {

// The start of an outside value, for messages.
std::string Cut(const std::string& text)
{
    // A text of 120 characters stays whole; one of 121 becomes its first 120 and three dots.
    return text.size() <= 120 ? text : text.substr(0, 120) + "...";
}

// Uppercase digits are refused, so a hash must already be in lowercase.
bool IsSha256Hex(const std::string& text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

std::optional<RemoteFile> RemoteFile::Of(const ModData& record)
{
    if (record.FileUrl.empty()) {
        return std::nullopt;
    }
    return RemoteFile{record.FileUrl, record.FileSize, record.FileSha256, record.CatalogueUrl};
}

std::string RemoteFile::ResolvedUrl() const
{
    // Zero passes, as does an empty hash below; only a negative size is refused.
    if (FileSize < 0) {
        throw std::invalid_argument(fmt::format("the size {} of {} is not a size", FileSize, Cut(FileUrl)));
    }
    if (!FileSha256.empty() && !IsSha256Hex(FileSha256)) {
        throw std::invalid_argument(
            fmt::format("the SHA-256 '{}' of {} is not 64 lowercase hex digits", Cut(FileSha256), Cut(FileUrl)));
    }
    std::string reason;
    const auto url = engine::WebAddress::Resolve(CatalogueUrl, FileUrl, &reason);
    if (!url) {
        throw std::invalid_argument(fmt::format("the file address '{}' does not resolve: {}", Cut(FileUrl), reason));
    }
    // The scheme is taken from the resolved address because a relative FileUrl such as
    // "mods/a.zip" has none of its own and inherits the catalogue's.
    const std::string scheme = engine::WebAddress::SchemeOf(*url);
    const bool isPlainAllowed = engine::Settings::Bool("allowPlainHttp").value_or(false);
    if (scheme != "https" && !(scheme == "http" && isPlainAllowed)) {
        throw std::invalid_argument(
            fmt::format("the file address {} is not https{}", Cut(*url),
                        scheme == "http" ? " (plain http needs the setting allowPlainHttp)" : ""));
    }
    return *url;
}

engine::TransferSettings RemoteFile::DownloadSettings() const
{
    engine::TransferSettings settings;
    // A negative size becomes 0 instead of being cast, since -1 would wrap to
    // 18446744073709551615.
    settings.expectedSize = FileSize > 0 ? static_cast<std::uint64_t>(FileSize) : 0;
    settings.expectedSha256 = FileSha256;
    settings.allowPlainHttp = engine::Settings::Bool("allowPlainHttp").value_or(false);
    if (auto trusted = engine::Settings::String("trustedCertificatesFile")) {
        // Kept as named: https then verifies against nothing and fails,
        // rather than trusting more than was asked.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(*trusted, ec)) {
            engine::Log::ErrorFormat("the setting trustedCertificatesFile names {}, which is not a file",
                                     Cut(*trusted));
        }
        settings.trustedCertificates = *trusted;
    }
    // When the setting yields no value, the default already in TransferSettings stays; the same
    // holds for the speed limit below.
    settings.stallTimeoutSeconds =
        engine::Settings::Number("downloadStallSeconds", 1.0, 3600.0).value_or(settings.stallTimeoutSeconds);
    settings.stallBytesPerSecond =
        engine::Settings::Number("downloadStallBytesPerSecond", 0.0, 1e9).value_or(settings.stallBytesPerSecond);
    return settings;
}

}  // namespace app
