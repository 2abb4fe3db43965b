#include "engine/platform/HttpTransfer.h"

#include "engine/platform/HashPipeline.h"
#include "engine/platform/ResumeRecord.h"
#include "engine/platform/Sha256.h"
#include "engine/platform/TargetFile.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace {

// curl hands the body over in pieces of at most this size: large pieces
// mean few calls, and the target batches its writes on top.
constexpr long kReceiveBuffer = 512 * 1024;

using Clock = std::chrono::steady_clock;
constexpr auto kBatchAge = std::chrono::milliseconds(100);

struct Request {
    Request(TransferState& s, TargetFile& t, HashPipeline* h, CURL* c) : state(s), target(t), hash(h), curl(c) {}

    TransferState& state;
    TargetFile& target;
    HashPipeline* hash;  // none when the file is not hashed
    CURL* curl = nullptr;
    bool isResumable = false;
    // Bytes the file already held when this request was sent; the request
    // asked for the rest.
    std::uint64_t offset = 0;
    std::string oldValidator;

    std::string statusLine;
    std::string etag;
    std::string lastModified;
    std::string contentRange;
    std::string retryAfter;
    bool isBodyChecked = false;
    bool isBodyKept = false;
    // The answer does not continue the file: start it again from nothing.
    bool mustRestart = false;
    bool isSizeWrong = false;
    bool isTooLarge = false;
    std::uint64_t expectedTotal = 0;  // the whole file's size, when known
    curl_slist* headers = nullptr;

    // The low-speed check: the bytes received since the window began.
    std::uint64_t received = 0;
    Clock::time_point windowStart = Clock::now();
    std::uint64_t windowReceived = 0;
    bool isStalled = false;
    std::uint64_t recordedBytes = 0;
    // curl's own words for a failure (the TLS library's reason, say).
    char errorText[CURL_ERROR_SIZE] = {};
};

std::string Trimmed(std::string_view text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return std::string(text);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

// The validator a later request may resume against: a strong ETag, or else
// the Last-Modified date. Weak ETags may not be used with If-Range.
std::string ValidatorOf(const Request& request)
{
    if (!request.etag.empty() && !StartsWithNoCase(request.etag, "W/")) {
        return request.etag;
    }
    return request.lastModified;
}

// Seconds to wait, from a Retry-After value: a number of seconds or a date.
std::optional<double> ParseRetryAfter(const std::string& value)
{
    if (value.empty()) {
        return std::nullopt;
    }
    if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if (value.size() > 9) {
            return 1e9;
        }
        return static_cast<double>(std::strtol(value.c_str(), nullptr, 10));
    }
    const time_t when = curl_getdate(value.c_str(), nullptr);
    if (when < 0) {
        return std::nullopt;
    }
    return std::max(0.0, std::difftime(when, std::time(nullptr)));
}

size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto& request = *static_cast<Request*>(user);
    const std::string_view line(data, size * count);
    request.received += line.size();
    if (line.rfind("HTTP/", 0) == 0) {
        // The last answer counts, after redirects and interim answers.
        request.statusLine = Trimmed(line);
        request.state.etag.clear();
        request.state.lastModified.clear();
        request.etag.clear();
        request.lastModified.clear();
        request.contentRange.clear();
        request.retryAfter.clear();
        return line.size();
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) {
        return line.size();
    }
    const std::string_view name = line.substr(0, colon);
    const std::string value = Trimmed(line.substr(colon + 1));
    auto is = [&](std::string_view wanted) { return name.size() == wanted.size() && StartsWithNoCase(name, wanted); };
    if (is("ETag")) {
        request.etag = value;
        request.state.etag = value;
    } else if (is("Last-Modified")) {
        request.lastModified = value;
        request.state.lastModified = value;
    } else if (is("Content-Range")) {
        request.contentRange = value;
    } else if (is("Retry-After")) {
        request.retryAfter = value;
    }
    return line.size();
}

// "bytes START-END/TOTAL": START, and TOTAL (0 when "*").
bool ParseContentRange(const std::string& value, std::uint64_t& start, std::uint64_t& total)
{
    if (!StartsWithNoCase(value, "bytes ")) {
        return false;
    }
    const char* text = value.c_str() + 6;
    char* end = nullptr;
    errno = 0;
    start = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text || *end != '-') {
        return false;
    }
    const char* slash = std::strchr(end, '/');
    if (slash == nullptr) {
        return false;
    }
    if (slash[1] == '*') {
        total = 0;
        return true;
    }
    total = std::strtoull(slash + 1, &end, 10);
    return errno == 0 && end != slash + 1;
}

void WriteRecord(Request& request)
{
    const std::string validator = ValidatorOf(request);
    if (!request.isResumable || validator.empty()) {
        return;
    }
    ResumeRecord record;
    record.url = request.state.url;
    record.validator = validator;
    record.bytes = request.target.FlushedBytes();
    record.expectedSize = request.state.settings.expectedSize;
    record.expectedSha256 = request.state.settings.expectedSha256;
    record.Write(request.state.resumeRecordPath);
    request.recordedBytes = record.bytes;
}

// The first piece of the body decides whether the body is the file, and
// whether it continues what the file holds or replaces it.
bool CheckBody(Request& request)
{
    long code = 0;
    curl_easy_getinfo(request.curl, CURLINFO_RESPONSE_CODE, &code);
    curl_off_t length = -1;
    curl_easy_getinfo(request.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    const std::uint64_t expected = request.state.settings.expectedSize;
    if (code == 416 && request.offset > 0) {
        request.mustRestart = true;
        return false;
    }
    if (code == 206 && request.offset > 0) {
        std::uint64_t start = 0;
        std::uint64_t total = 0;
        const std::string validator = ValidatorOf(request);
        if (!ParseContentRange(request.contentRange, start, total) || start != request.offset ||
            (!validator.empty() && validator != request.oldValidator)) {
            request.mustRestart = true;
            return false;
        }
        request.expectedTotal = total;
        request.isBodyKept = true;
    } else if (code == 200) {
        if (request.offset > 0) {
            // The file changed on the server (or the server ignores ranges):
            // the answer is the whole file.
            if (!request.target.Restart()) {
                return false;
            }
            if (request.hash != nullptr) {
                request.hash->Reset();
            }
            request.offset = 0;
            request.state.resumedFrom = 0;
        }
        request.expectedTotal = length >= 0 ? static_cast<std::uint64_t>(length) : 0;
        request.isBodyKept = true;
    } else {
        // The body of an error answer is not the file; it is dropped.
        request.isBodyKept = false;
        return true;
    }
    const std::uint64_t bound = request.state.settings.maxBodyBytes;
    if (bound > 0 && request.expectedTotal > bound) {
        request.isTooLarge = true;
        return false;
    }
    // A compressed answer's length is not the file's.
    const bool isLengthTheFiles = !request.state.settings.acceptCompressed || code == 206;
    if (expected > 0 && isLengthTheFiles && request.expectedTotal > 0 && request.expectedTotal != expected) {
        request.isSizeWrong = true;
        return false;
    }
    const std::uint64_t total = expected > 0 ? expected : request.expectedTotal;
    if (total > request.offset && !request.target.CheckSpace(total - request.offset)) {
        return false;
    }
    if (!request.state.settings.acceptCompressed && request.expectedTotal > 0) {
        request.state.bytesTotal.store(request.expectedTotal, std::memory_order_release);
    }
    WriteRecord(request);
    return true;
}

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto& request = *static_cast<Request*>(user);
    const size_t bytes = size * count;
    request.received += bytes;
    if (!request.isBodyChecked) {
        request.isBodyChecked = true;
        if (!CheckBody(request)) {
            return 0;
        }
    }
    if (!request.isBodyKept) {
        return bytes;
    }
    const std::uint64_t expected = request.state.settings.expectedSize;
    if (expected > 0 && request.target.Size() + bytes > expected) {
        request.isSizeWrong = true;
        return 0;
    }
    // A length may lie or be absent (chunked, compressed): the bound counts
    // what arrives.
    const std::uint64_t bound = request.state.settings.maxBodyBytes;
    if (bound > 0 && request.target.Size() + bytes > bound) {
        request.isTooLarge = true;
        return 0;
    }
    if (!request.target.Write(data, bytes)) {
        return 0;
    }
    // curl calls the progress function once per round of reads, which
    // from a fast server can bring tens of megabytes: the bytes kept are
    // the progress too.
    if (!request.state.settings.acceptCompressed) {
        request.state.bytesDone.store(request.target.Size(), std::memory_order_release);
    }
    if (request.target.FlushedBytes() != request.recordedBytes) {
        WriteRecord(request);
    }
    return bytes;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto& request = *static_cast<Request*>(user);
    const auto offset = static_cast<curl_off_t>(request.offset);
    request.state.bytesTotal.store(total > 0 ? static_cast<std::uint64_t>(total + offset) : 0,
                                   std::memory_order_release);
    request.state.bytesDone.store(static_cast<std::uint64_t>(std::max<curl_off_t>(now, 0) + offset),
                                  std::memory_order_release);
    return request.state.isAborted.load(std::memory_order_acquire) ? 1 : 0;
}

struct Failure {
    TransferFailure kind;
    std::string text;
};

// How a failed transfer ended, with the platform's words for it.
Failure FailureOf(CURLcode result)
{
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return {TransferFailure::CannotResolve, "Cannot resolve destination host"};
    case CURLE_COULDNT_CONNECT:
        return {TransferFailure::CannotConnect, "Cannot connect to destination host"};
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_ERROR:
        return {TransferFailure::ReceiveFailed, "Failed to receive data"};
    case CURLE_GOT_NOTHING:
        return {TransferFailure::NoData, "Received no data in response"};
    case CURLE_OPERATION_TIMEDOUT:
        return {TransferFailure::TimedOut, "Request timeout"};
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return {TransferFailure::TlsCertificate, "SSL CA certificate error"};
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
        return {TransferFailure::TlsConnection, "Unable to complete SSL connection"};
    case CURLE_UNSUPPORTED_PROTOCOL:
        return {TransferFailure::BadSource, curl_easy_strerror(result)};
    default:
        return {TransferFailure::Other, curl_easy_strerror(result)};
    }
}

// The text a failure ends with: the platform's words, and for a TLS failure
// the reason the TLS library gave after them.
std::string FailureText(const TransferState& state, const Request& request, CURLcode result, const Failure& failure)
{
    const auto& trusted = state.settings.trustedCertificates;
    if (result == CURLE_SSL_CACERT_BADFILE && !trusted.empty()) {
        return fmt::format("{}: cannot read the trusted certificates file {}", failure.text, trusted.string());
    }
    const bool isTls =
        failure.kind == TransferFailure::TlsCertificate || failure.kind == TransferFailure::TlsConnection;
    const std::string_view reason(request.errorText);
    if (isTls && !reason.empty()) {
        return fmt::format("{}: {}", failure.text, reason);
    }
    return failure.text;
}

bool Configure(CURL* curl, Request& request, const TransferState& state)
{
    const long stall = std::max(1L, std::lround(state.settings.stallTimeoutSeconds));
    const char* protocols = state.settings.allowPlainHttp ? "http,https" : "https";
    bool ok = true;
    auto set = [&](CURLoption option, auto value) { ok = ok && curl_easy_setopt(curl, option, value) == CURLE_OK; };
    set(CURLOPT_URL, state.url.c_str());
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 5L);
    // A redirect may not lead out of the web (to a local file, say).
    set(CURLOPT_PROTOCOLS_STR, protocols);
    set(CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    set(CURLOPT_CONNECTTIMEOUT, stall);
    set(CURLOPT_BUFFERSIZE, kReceiveBuffer);
    set(CURLOPT_USERAGENT, "AddonShelf/0.1");
    set(CURLOPT_HEADERFUNCTION, &OnHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(&request));
    set(CURLOPT_WRITEFUNCTION, &OnBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&request));
    set(CURLOPT_XFERINFOFUNCTION, &OnProgress);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(&request));
    set(CURLOPT_ERRORBUFFER, static_cast<char*>(request.errorText));
    set(CURLOPT_NOPROGRESS, 0L);
    if (state.settings.acceptCompressed) {
        set(CURLOPT_ACCEPT_ENCODING, "");
    }
    if (!state.settings.trustedCertificates.empty()) {
        set(CURLOPT_CAINFO, state.settings.trustedCertificates.c_str());
        set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    std::vector<std::string> headers = state.settings.requestHeaders;
    if (request.offset > 0) {
        const std::string range = fmt::format("{}-", request.offset);
        set(CURLOPT_RANGE, range.c_str());
        headers.push_back(fmt::format("If-Range: {}", request.oldValidator));
    }
    for (const std::string& header : headers) {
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

// The transfer is too slow once a whole window of the stall time brought
// fewer bytes than the lowest speed allows.
bool IsStalled(Request& request, Clock::time_point now)
{
    const auto& settings = request.state.settings;
    const auto window = std::chrono::duration<double>(std::max(0.001, settings.stallTimeoutSeconds));
    if (now - request.windowStart < window) {
        return false;
    }
    const double least = std::max(1.0, settings.stallBytesPerSecond * window.count());
    if (static_cast<double>(request.received - request.windowReceived) < least) {
        return true;
    }
    request.windowStart = now;
    request.windowReceived = request.received;
    return false;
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
    request.windowStart = Clock::now();
    auto lastFlush = request.windowStart;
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
        const auto now = Clock::now();
        if (IsStalled(request, now)) {
            request.isStalled = true;
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        // A slow answer still reaches the file within a moment, not only
        // once a whole batch has come together.
        if (now - lastFlush > kBatchAge) {
            lastFlush = now;
            if (!request.target.Flush()) {
                result = CURLE_WRITE_ERROR;
                break;
            }
        }
        curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    curl_multi_remove_handle(multi, request.curl);
    curl_multi_cleanup(multi);
    return result;
}

// Feeds the first `size` bytes of the file to the hash (a resumed file is
// checked as a whole). False when they do not read.
bool HashExisting(TransferState& state, int fd, std::uint64_t size, HashPipeline* hash)
{
    constexpr std::size_t kPiece = 1024 * 1024;
    auto buffer = std::make_unique<char[]>(kPiece);
    std::uint64_t done = 0;
    while (done < size) {
        if (state.isAborted.load(std::memory_order_acquire)) {
            return false;
        }
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size - done));
        const ssize_t got = ::pread(fd, buffer.get(), want, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        if (hash != nullptr) {
            hash->HashNow(buffer.get(), static_cast<std::size_t>(got));
        }
        done += static_cast<std::uint64_t>(got);
    }
    return true;
}

void SetFileFailure(TransferState& state)
{
    if (state.fileError) {
        state.SetOutcome(0, TransferFailure::FileSystem, std::nullopt);
    } else {
        state.SetOutcome(0, TransferFailure::Aborted, "Request aborted");
    }
}

// Opens the file and decides where the request starts: at the end of what
// an earlier attempt of the same address left (hashed again), or at 0.
bool Prepare(TransferState& state, TargetFile& target, HashPipeline* hash, std::uint64_t& offset,
             std::string& validator)
{
    offset = 0;
    if (state.resumeRecordPath.empty()) {
        return target.Create();
    }
    const auto record = ResumeRecord::Read(state.resumeRecordPath);
    if (!target.OpenPartial()) {
        return false;
    }
    const std::uint64_t held = target.Size();
    const auto& settings = state.settings;
    const bool matches = record && record->url == state.url && record->expectedSize == settings.expectedSize &&
                         record->expectedSha256 == settings.expectedSha256 && record->bytes <= held &&
                         (settings.expectedSize == 0 || held < settings.expectedSize);
    if (held > 0 && matches && HashExisting(state, target.Descriptor(), held, hash)) {
        offset = held;
        validator = record->validator;
        state.resumedFrom = held;
        return true;
    }
    if (state.isAborted.load(std::memory_order_acquire)) {
        return false;
    }
    if (hash != nullptr) {
        hash->Reset();
    }
    ResumeRecord::Remove(state.resumeRecordPath);
    return held == 0 || target.Restart();
}

void Fetch(TransferState& state)
{
    // Before the target, which may still hand it bytes as it goes.
    std::optional<HashPipeline> pipeline;
    if (state.settings.hashFile || !state.settings.expectedSha256.empty()) {
        pipeline.emplace(TargetFile::kBatchSize);
    }
    HashPipeline* hash = pipeline ? &*pipeline : nullptr;
    TargetFile target(state);
    target.SetHashPipeline(hash);
    target.FlushOnlyAtEnd();
    std::uint64_t offset = 0;
    std::string validator;
    if (!Prepare(state, target, hash, offset, validator)) {
        SetFileFailure(state);
        return;
    }
    const std::uint64_t expected = state.settings.expectedSize;
    // The announced size must fit before the first byte is asked for.
    if (expected > offset && !target.CheckSpace(expected - offset)) {
        target.Discard();
        SetFileFailure(state);
        return;
    }
    // A second attempt only when the first found that the file has to start
    // again from its first byte.
    for (int attempt = 0; attempt < 2; ++attempt) {
        CURL* curl = curl_easy_init();
        if (curl == nullptr) {
            state.SetOutcome(0, TransferFailure::Other, "Cannot start the request");
            return;
        }
        Request request(state, target, hash, curl);
        struct Cleanup {
            CURL* curl;
            Request& request;
            ~Cleanup()
            {
                curl_easy_cleanup(curl);
                curl_slist_free_all(request.headers);
            }
        } const cleanup{curl, request};
        request.isResumable = !state.resumeRecordPath.empty();
        request.offset = offset;
        request.oldValidator = validator;
        if (!Configure(curl, request, state)) {
            state.SetOutcome(0, TransferFailure::Other, "Cannot set up the request");
            return;
        }
        const CURLcode result = Perform(request);
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        if (state.isAborted.load(std::memory_order_acquire)) {
            // Aborted by its user, nothing of it stays; a program that ends
            // keeps what it has for the next run.
            if (!state.IsShuttingDown()) {
                ResumeRecord::Remove(state.resumeRecordPath);
            }
            state.SetOutcome(0, TransferFailure::Aborted, "Request aborted");
            return;
        }
        if (state.fileError) {
            state.SetOutcome(0, TransferFailure::FileSystem, std::nullopt);
            return;
        }
        if (request.isSizeWrong) {
            target.Discard();
            ResumeRecord::Remove(state.resumeRecordPath);
            state.SetOutcome(0, TransferFailure::SizeMismatch,
                             fmt::format("The file is not {} bytes long as announced (the server sends {})", expected,
                                         request.expectedTotal > 0 ? fmt::format("{} bytes", request.expectedTotal)
                                                                   : std::string("more")));
            state.fileSize = request.expectedTotal;
            return;
        }
        if (request.isTooLarge) {
            target.Discard();
            ResumeRecord::Remove(state.resumeRecordPath);
            state.SetOutcome(0, TransferFailure::Other,
                             fmt::format("Response larger than {} bytes", state.settings.maxBodyBytes));
            return;
        }
        if (request.mustRestart || (code == 416 && offset > 0)) {
            ResumeRecord::Remove(state.resumeRecordPath);
            if (attempt > 0 || !target.Restart()) {
                target.Discard();
                SetFileFailure(state);
                return;
            }
            if (hash != nullptr) {
                hash->Reset();
            }
            offset = 0;
            validator.clear();
            state.resumedFrom = 0;
            continue;
        }
        const bool canResume = request.isResumable && (!ValidatorOf(request).empty() || offset > 0);
        if (!canResume) {
            target.Discard();
        }
        if (request.isStalled) {
            if (target.Flush()) {
                WriteRecord(request);
            }
            state.SetOutcome(0, TransferFailure::TimedOut, "Request timeout");
            return;
        }
        if (result != CURLE_OK) {
            if (target.Flush()) {
                WriteRecord(request);
            }
            const Failure failure = FailureOf(result);
            state.SetOutcome(0, failure.kind, FailureText(state, request, result, failure));
            return;
        }
        if (code != 200 && code != 206) {
            // Only the file's own answer keeps its body; every other status
            // is an error, with its status line as the text.
            if (code == 429 || code == 503) {
                state.retryAfterSeconds = ParseRetryAfter(request.retryAfter);
            }
            state.SetOutcome(code, TransferFailure::HttpStatus,
                             request.statusLine.empty() ? fmt::format("HTTP {}", code) : request.statusLine);
            return;
        }
        state.fileSize = target.Size();
        if (!target.Flush()) {
            state.SetOutcome(0, TransferFailure::FileSystem, std::nullopt);
            return;
        }
        state.sha256 = hash != nullptr ? hash->Finish() : std::string();
        const std::uint64_t total = expected > 0 ? expected : request.expectedTotal;
        if (total > 0 && state.fileSize != total) {
            target.Discard();
            ResumeRecord::Remove(state.resumeRecordPath);
            state.SetOutcome(0, TransferFailure::SizeMismatch,
                             fmt::format("The file is {} bytes long, not {} as announced", state.fileSize, total));
            return;
        }
        const std::string& wanted = state.settings.expectedSha256;
        if (!wanted.empty() && state.sha256 != wanted) {
            target.Discard();
            ResumeRecord::Remove(state.resumeRecordPath);
            state.SetOutcome(0, TransferFailure::HashMismatch,
                             fmt::format("The file's SHA-256 is {}, not {}", state.sha256, wanted));
            return;
        }
        ResumeRecord::Remove(state.resumeRecordPath);
        target.Complete();
        return;
    }
}

}  // namespace

void HttpTransfer::GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void HttpTransfer::Run(TransferState& state)
{
    Fetch(state);
    // Only now: the target file of a failed request is gone before anyone
    // sees the transfer done.
    state.Finish();
}

}  // namespace engine
