/*
 * Parses web addresses with libcurl's URL parser and writes them back in full, resolved or
 * shortened. Resolve and ForLog each load the text into a handle of their own and read the address
 * back, so calls share no state. Both first turn away text that is too long or holds a NUL.
 * SchemeOf works on the text alone, and Resolve uses it to decide whether a base is needed.
 */
#include "engine/platform/WebAddress.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// Addresses come from catalogues; anything longer than this is not one.
constexpr std::size_t kMaxAddress = 8192;

// Frees the handle on every return path. It cannot be copied, since two copies would free the same
// handle twice.
struct Handle {
    CURLU* url = curl_url();
    ~Handle() { curl_url_cleanup(url); }
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

}  // namespace

std::string WebAddress::SchemeOf(std::string_view address)
{
    const auto end = address.find("://");
    if (end == std::string_view::npos || end == 0) {
        return {};
    }
    std::string scheme(address.substr(0, end));
    if (!std::all_of(scheme.begin(), scheme.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0 || c == '+' || c == '-' || c == '.'; })) {
        return {};
    }
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

std::optional<std::string> WebAddress::Resolve(std::string_view base, std::string_view reference, std::string* error)
{
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (error != nullptr) {
            *error = std::move(reason);
        }
        return std::nullopt;
    };
    if (reference.empty()) {
        return fail("the address is empty");
    }
    if (reference.size() > kMaxAddress || base.size() > kMaxAddress) {
        return fail("the address is too long");
    }
    // curl takes C strings, so it would read only the part before the NUL.
    if (reference.find('\0') != std::string_view::npos || base.find('\0') != std::string_view::npos) {
        return fail("the address holds a NUL character");
    }
    Handle handle;
    if (handle.url == nullptr) {
        return fail("out of memory");
    }
    const bool isAbsolute = !SchemeOf(reference).empty();
    if (!isAbsolute) {
        if (base.empty()) {
            return fail("a relative address needs the catalogue's address, and none is known");
        }
        if (curl_url_set(handle.url, CURLUPART_URL, std::string(base).c_str(), 0) != CURLUE_OK) {
            return fail("the catalogue's address is not an absolute address");
        }
    }
    if (const CURLUcode code = curl_url_set(handle.url, CURLUPART_URL, std::string(reference).c_str(), 0);
        code != CURLUE_OK) {
        return fail(curl_url_strerror(code));
    }
    char* text = nullptr;
    if (curl_url_get(handle.url, CURLUPART_URL, &text, 0) != CURLUE_OK || text == nullptr) {
        return fail("the address does not resolve");
    }
    std::string resolved(text);
    // curl allocated the text, so curl must free it once it is copied.
    curl_free(text);
    return resolved;
}

std::string WebAddress::ForLog(std::string_view address)
{
    Handle handle;
    if (handle.url == nullptr || address.size() > kMaxAddress || address.find('\0') != std::string_view::npos ||
        curl_url_set(handle.url, CURLUPART_URL, std::string(address).c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return "(not an address)";
    }
    for (const CURLUPart part :
         {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS, CURLUPART_QUERY, CURLUPART_FRAGMENT}) {
        curl_url_set(handle.url, part, nullptr, 0);
    }
    char* text = nullptr;
    if (curl_url_get(handle.url, CURLUPART_URL, &text, 0) != CURLUE_OK || text == nullptr) {
        return "(not an address)";
    }
    std::string shown(text);
    curl_free(text);
    return shown;
}

}  // namespace engine
