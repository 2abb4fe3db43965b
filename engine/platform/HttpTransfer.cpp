#include "engine/platform/HttpTransfer.h"

#include "engine/platform/TargetFile.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>

namespace engine {
namespace {

struct Request {
    TransferState& state;
    TargetFile& target;
    CURL* curl = nullptr;
    std::string statusLine;
    bool isBodyChecked = false;
    bool isBodyKept = false;
    // The transfer times out once nothing came for the stall time (curl's
    // own low-speed check averages over several seconds).
    std::chrono::steady_clock::duration stallLimit{};
    std::chrono::steady_clock::time_point lastChange = std::chrono::steady_clock::now();
    bool isStalled = false;
    bool isTooLarge = false;
    std::uint64_t bodyBytes = 0;
    curl_slist* headers = nullptr;
};

// The value of `line` when it is the header `name` (compared without case).
std::optional<std::string> HeaderValue(const std::string& line, std::string_view name)
{
    if (line.size() <= name.size() || line[name.size()] != ':') {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(name[i]))) {
            return std::nullopt;
        }
    }
    std::string value = line.substr(name.size() + 1);
    const auto start = value.find_first_not_of(" \t");
    value = start == std::string::npos ? std::string() : value.substr(start);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) {
        value.pop_back();
    }
    return value;
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto& request = *static_cast<Request*>(user);
    request.lastChange = std::chrono::steady_clock::now();
    const std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        request.statusLine = Trimmed(line);  // the last one counts, after redirects
        request.state.etag.clear();
        request.state.lastModified.clear();
    } else if (auto etag = HeaderValue(line, "ETag")) {
        request.state.etag = std::move(*etag);
    } else if (auto modified = HeaderValue(line, "Last-Modified")) {
        request.state.lastModified = std::move(*modified);
    }
    return size * count;
}

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto& request = *static_cast<Request*>(user);
    request.lastChange = std::chrono::steady_clock::now();
    const size_t bytes = size * count;
    if (!request.isBodyChecked) {
        request.isBodyChecked = true;
        long code = 0;
        curl_easy_getinfo(request.curl, CURLINFO_RESPONSE_CODE, &code);
        // The body of an error response is not the file; it is dropped.
        request.isBodyKept = code == 200;
        curl_off_t length = -1;
        curl_easy_getinfo(request.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        const std::uint64_t bound = request.state.settings.maxBodyBytes;
        if (request.isBodyKept && bound > 0 && length > 0 && static_cast<std::uint64_t>(length) > bound) {
            request.isTooLarge = true;
            return 0;
        }
        if (request.isBodyKept && length > 0 && !request.target.CheckSpace(static_cast<std::uint64_t>(length))) {
            return 0;
        }
    }
    if (!request.isBodyKept) {
        return bytes;
    }
    // A length may lie or be absent (chunked, compressed): the bound counts
    // what arrives.
    request.bodyBytes += bytes;
    if (request.state.settings.maxBodyBytes > 0 && request.bodyBytes > request.state.settings.maxBodyBytes) {
        request.isTooLarge = true;
        return 0;
    }
    return request.target.Write(data, bytes) ? bytes : 0;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto& request = *static_cast<Request*>(user);
    request.state.bytesTotal.store(static_cast<std::uint64_t>(std::max<curl_off_t>(total, 0)),
                                   std::memory_order_release);
    request.state.bytesDone.store(static_cast<std::uint64_t>(std::max<curl_off_t>(now, 0)), std::memory_order_release);
    return request.state.isAborted.load(std::memory_order_acquire) ? 1 : 0;
}

// The error text of a failed transfer, in the words the classification of
// load results knows.
std::string ErrorText(CURLcode result)
{
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "Cannot resolve destination host";
    case CURLE_COULDNT_CONNECT:
        return "Cannot connect to destination host";
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_ERROR:
        return "Failed to receive data";
    case CURLE_GOT_NOTHING:
        return "Received no data in response";
    case CURLE_OPERATION_TIMEDOUT:
        return "Request timeout";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return "SSL CA certificate error";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
        return "Unable to complete SSL connection";
    default:
        return curl_easy_strerror(result);
    }
}

bool Configure(CURL* curl, Request& request, const TransferState& state)
{
    const long stall = std::max(1L, static_cast<long>(state.settings.stallTimeoutSeconds + 0.5));
    bool ok = true;
    auto set = [&](CURLoption option, auto value) { ok = ok && curl_easy_setopt(curl, option, value) == CURLE_OK; };
    set(CURLOPT_URL, state.url.c_str());
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 5L);
    // A redirect may not lead out of the web (to a local file, say).
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_CONNECTTIMEOUT, stall);
    set(CURLOPT_USERAGENT, "AddonShelf/0.1");
    set(CURLOPT_HEADERFUNCTION, &OnHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(&request));
    set(CURLOPT_WRITEFUNCTION, &OnBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&request));
    set(CURLOPT_XFERINFOFUNCTION, &OnProgress);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(&request));
    set(CURLOPT_NOPROGRESS, 0L);
    if (state.settings.acceptCompressed) {
        set(CURLOPT_ACCEPT_ENCODING, "");
    }
    for (const std::string& header : state.settings.requestHeaders) {
        curl_slist* grown = curl_slist_append(request.headers, header.c_str());
        ok = ok && grown != nullptr;
        if (grown != nullptr) {
            request.headers = grown;
        }
    }
    if (request.headers != nullptr) {
        set(CURLOPT_HTTPHEADER, request.headers);
    }
    return ok;
}

// Runs the transfer in short polls, so that an abort and a stall are
// noticed within a poll even while no byte arrives.
CURLcode Perform(Request& request)
{
    CURLM* multi = curl_multi_init();
    if (multi == nullptr || curl_multi_add_handle(multi, request.curl) != CURLM_OK) {
        if (multi != nullptr) {
            curl_multi_cleanup(multi);
        }
        return CURLE_OUT_OF_MEMORY;
    }
    CURLcode result = CURLE_OK;
    int running = 1;
    while (running > 0) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
        if (running == 0) {
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE) {
                    result = message->data.result;
                }
            }
            break;
        }
        if (request.state.isAborted.load(std::memory_order_acquire)) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (std::chrono::steady_clock::now() - request.lastChange > request.stallLimit) {
            request.isStalled = true;
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    curl_multi_remove_handle(multi, request.curl);
    curl_multi_cleanup(multi);
    return result;
}

}  // namespace

void HttpTransfer::GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {

void Fetch(TransferState& state)
{
    TargetFile target(state);
    if (!target.Create()) {
        state.SetOutcome(0, state.fileError ? std::nullopt : std::optional<std::string>("Request aborted"));
        return;
    }
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        state.SetOutcome(0, "Cannot start the request");
        return;
    }
    Request request{state, target, curl, {}, false, false, {}, std::chrono::steady_clock::now(), false, false, 0,
                    nullptr};
    struct Cleanup {
        CURL* curl;
        Request& request;
        ~Cleanup()
        {
            curl_easy_cleanup(curl);
            curl_slist_free_all(request.headers);
        }
    } const cleanup{curl, request};
    request.stallLimit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::max(0.001, state.settings.stallTimeoutSeconds)));
    if (!Configure(curl, request, state)) {
        state.SetOutcome(0, "Cannot set up the request");
        return;
    }
    const CURLcode result = Perform(request);
    if (state.isAborted.load(std::memory_order_acquire)) {
        state.SetOutcome(0, "Request aborted");
        return;
    }
    if (state.fileError) {
        state.SetOutcome(0, std::nullopt);
        return;
    }
    if (request.isStalled) {
        state.SetOutcome(0, "Request timeout");
        return;
    }
    if (request.isTooLarge) {
        state.SetOutcome(0, fmt::format("Response larger than {} bytes", state.settings.maxBodyBytes));
        return;
    }
    if (result != CURLE_OK) {
        state.SetOutcome(0, ErrorText(result));
        return;
    }
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    if (code != 200) {
        // Only a 200 keeps its body; every other status is an error, with
        // its status line as the text.
        state.SetOutcome(code, request.statusLine.empty() ? fmt::format("HTTP {}", code) : request.statusLine);
        return;
    }
    target.Complete();
}

}  // namespace

void HttpTransfer::Run(TransferState& state)
{
    Fetch(state);
    // Only now: the target file of a failed request is gone before anyone
    // sees the transfer done.
    state.Finish();
}

}  // namespace engine
