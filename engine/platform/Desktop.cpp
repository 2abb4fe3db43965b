/*
 * Holds the one backend that the static Desktop calls go to, and filters URLs before they reach
 * it. Current creates a RecordingDesktop when the slot is empty, so calls work even before
 * Install.
 */
#include "engine/platform/Desktop.h"

#include "engine/platform/RecordingDesktop.h"

namespace engine {
namespace {
std::unique_ptr<DesktopBackend>& Slot()
{
    static std::unique_ptr<DesktopBackend> backend;
    return backend;
}
}  // namespace

void Desktop::Install(std::unique_ptr<DesktopBackend> backend)
{
    // The previous backend is destroyed here, so references obtained from Current must not be kept
    // across Install.
    Slot() = backend != nullptr ? std::move(backend) : std::make_unique<RecordingDesktop>();
}

DesktopBackend& Desktop::Current()
{
    auto& slot = Slot();
    if (slot == nullptr) {
        slot = std::make_unique<RecordingDesktop>();
    }
    return *slot;
}

bool Desktop::IsOpenableUrl(const std::string& url)
{
    const bool hasScheme = url.starts_with("https://") || url.starts_with("http://");
    if (!hasScheme || url.size() > 4096) {
        return false;
    }
    for (const char c : url) {
        // Where char is signed, bytes from 0x80 up would be negative and be refused as control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

bool Desktop::OpenUrl(const std::string& url, std::string& error)
{
    if (!IsOpenableUrl(url)) {
        error = "'" + url + "' is not an http or https URL";
        return false;
    }
    return Current().OpenUrl(url, error);
}

}  // namespace engine
