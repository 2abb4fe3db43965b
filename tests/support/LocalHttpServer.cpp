/*
 * Answers HTTP requests from a table of routes on one background thread. The constructor binds a
 * loopback socket and starts Serve, which accepts a connection, hands it to Handle and returns to
 * waiting once Handle is done. Handle parses the request head, copies the matching route and sends
 * the reply in the way the route's behaviour asks for. The test thread shares the routes and the
 * request list with it under _mutex, while the stop flag and the request count are atomics. The
 * destructor joins the thread before it closes any descriptor.
 */
#include "support/LocalHttpServer.h"

#include <fmt/format.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>

namespace enginetest {
namespace {

constexpr auto kLifetime = std::chrono::seconds(60);
// Compared before each read, so a head can end up larger by less than one 1024-byte buffer.
constexpr std::size_t kMaxRequest = 8192;
// Bounds each wait for more bytes, not the whole head: a client that keeps sending small pieces
// starts the two seconds again.
constexpr int kReadTimeoutMs = 2000;

std::string_view Reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 404:
        return "Not Found";
    case 416:
        return "Range Not Satisfiable";
    case 429:
        return "Too Many Requests";
    case 503:
        return "Service Unavailable";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    default:
        return "Status";
    }
}

// Loops because send may take just part of the data. MSG_NOSIGNAL turns a write to a closed
// connection into an error instead of a SIGPIPE that would end the test process; on an error the
// rest is dropped, since a client may hang up early.
void SendAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return;
        }
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
}

// The value of a header of the request head, empty when absent.
std::string HeaderOf(const std::string& head, std::string_view name)
{
    // Starting at the first line end skips the request line.
    std::size_t at = head.find("\r\n");
    while (at != std::string::npos && at + 2 < head.size()) {
        const std::size_t start = at + 2;
        const std::size_t end = head.find("\r\n", start);
        const std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const auto colon = line.find(':');
        // The colon must sit right after the name, so "Range" (colon at 5) does not match an
        // "If-Range" line (colon at 8). Case is ignored, as HTTP header names require.
        if (colon == name.size() && strncasecmp(line.c_str(), name.data(), name.size()) == 0) {
            std::size_t value = colon + 1;
            while (value < line.size() && line[value] == ' ') {
                ++value;
            }
            return line.substr(value);
        }
        at = end;
    }
    return {};
}

// The request of the head, with an empty path when no whole request head
// arrived in time.
LocalHttpServer::Request ReadRequest(int fd)
{
    std::string head;
    char buffer[1024];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequest) {
        pollfd poller{fd, POLLIN, 0};
        if (::poll(&poller, 1, kReadTimeoutMs) <= 0) {
            return {};
        }
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return {};
        }
        head.append(buffer, static_cast<std::size_t>(got));
    }
    // For "GET /a.json HTTP/1.1" the spaces are at 3 and 11, so the path is the 7 characters from
    // 4. A query string stays part of the path. With no space at all, first + 1 wraps to 0 and the
    // second search fails too, which the check below covers.
    const auto first = head.find(' ');
    const auto second = head.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos) {
        return {};
    }
    return {head.substr(first + 1, second - first - 1), HeaderOf(head, "Range"), HeaderOf(head, "If-Range")};
}

}  // namespace

// Any failed step leaves _listenFd at -1, which IsRunning() reports. The thread starts last
// because Serve reads _listenFd without a lock.
LocalHttpServer::LocalHttpServer()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname then reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return;
    }
    _listenFd = fd;
    _port = ntohs(address.sin_port);
    _thread = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer()
{
    // Serve and the pause loops in Handle watch this flag. After the join nobody else touches the
    // descriptors, so _heldConnections needs no lock here.
    _isStopping = true;
    if (_thread.joinable()) {
        _thread.join();
    }
    if (_listenFd >= 0) {
        ::close(_listenFd);
    }
    for (int fd : _heldConnections) {
        ::close(fd);
    }
}

// A second Add for the same path replaces the first. Routes can change while the server runs: a
// request already past its lookup goes on with its own copy.
void LocalHttpServer::Add(const std::string& path, Route route)
{
    std::lock_guard lock(_mutex);
    _routes[path] = std::move(route);
}

std::string LocalHttpServer::Url(std::string_view path) const
{
    return fmt::format("http://127.0.0.1:{}{}", _port, path);
}

std::string LocalHttpServer::RefusedUrl()
{
    // Bound and closed again: nothing listens there right after.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Value-initialised, so the port is 0 and the kernel picks one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return fmt::format("http://127.0.0.1:{}/refused", ntohs(address.sin_port));
}

void LocalHttpServer::Serve()
{
    const auto end = std::chrono::steady_clock::now() + kLifetime;
    while (!_isStopping && std::chrono::steady_clock::now() < end) {
        pollfd poller{_listenFd, POLLIN, 0};
        // The short time-out lets the loop look at the stop flag and the lifetime about every 20
        // ms when no client connects.
        if (::poll(&poller, 1, 20) <= 0) {
            continue;
        }
        const int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            Handle(fd);
        }
    }
}

std::vector<LocalHttpServer::Request> LocalHttpServer::Requests() const
{
    std::lock_guard lock(_mutex);
    return _requests;
}

// Owns fd from here: each way out either closes it or moves it to _heldConnections.
void LocalHttpServer::Handle(int fd)
{
    const Request request = ReadRequest(fd);
    // Counts connections whose head could not be read as well; those are logged with an empty
    // path.
    ++_requestCount;
    Route route{404, "no such path", Behaviour::Respond, 0};
    {
        // Held just for the log entry and the route copy, so a slow reply does not block Add or
        // Requests.
        std::lock_guard lock(_mutex);
        _requests.push_back(request);
        if (auto it = _routes.find(request.path); it != _routes.end()) {
            route = it->second;
        }
    }
    if (route.behaviour == Behaviour::CloseWithoutReply) {
        ::close(fd);
        return;
    }
    std::string body = route.body;
    int status = route.status;
    std::string extra;
    for (const std::string& header : route.headers) {
        extra += header + "\r\n";
    }
    if (!route.etag.empty()) {
        extra += "ETag: " + route.etag + "\r\n";
    }
    // "bytes=N-", answered when If-Range is absent or still matches.
    if (route.isRangeServed && status == 200 && request.range.rfind("bytes=", 0) == 0 &&
        (request.ifRange.empty() || request.ifRange == route.etag)) {
        const std::size_t from = std::strtoull(request.range.c_str() + 6, nullptr, 10);
        if (from >= body.size()) {
            status = 416;
            extra += fmt::format("Content-Range: bytes */{}\r\n", body.size());
            body.clear();
        } else {
            status = 206;
            extra += fmt::format("Content-Range: bytes {}-{}/{}\r\n", from, body.size() - 1, body.size());
            body = body.substr(from);
        }
    }
    // Built after the range is applied, so the length is that of the part being sent.
    std::string length = fmt::format("Content-Length: {}\r\n",
                                     route.behaviour == Behaviour::LieAboutLength ? route.claimedLength : body.size());
    if (route.behaviour == Behaviour::NoLength) {
        length.clear();
    }
    const std::string head =
        fmt::format("HTTP/1.1 {} {}\r\n{}{}Connection: close\r\n\r\n", status, Reason(status), length, extra);
    SendAll(fd, head);
    if (route.behaviour == Behaviour::SlowRespond) {
        // In small steps, so that a stopping server does not wait long.
        for (int waited = 0; waited < route.pauseMs && !_isStopping; waited += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (route.behaviour == Behaviour::Trickle) {
        // A 150-byte body in steps of 64 goes out as 64, 64 and 22 bytes. trickleBytes must be
        // above 0 for the loop to advance. Pauses run in 10 ms steps, so a pauseMs of 25 waits
        // about 30 ms, also after the last piece.
        for (std::size_t sent = 0; sent < body.size() && !_isStopping; sent += route.trickleBytes) {
            SendAll(fd, std::string_view(body).substr(sent, route.trickleBytes));
            for (int waited = 0; waited < route.pauseMs && !_isStopping; waited += 10) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        ::close(fd);
        return;
    }
    if (route.behaviour == Behaviour::Respond || route.behaviour == Behaviour::SlowRespond ||
        route.behaviour == Behaviour::NoLength || route.behaviour == Behaviour::LieAboutLength) {
        SendAll(fd, body);
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
        return;
    }
    // CutInBody and StallInBody arrive here, with the full Content-Length already sent, so the
    // client knows that bytes are lacking. By default a 5-byte body is cut after 2; a cutAt beyond
    // the end sends it all.
    const std::size_t cut =
        route.cutAt >= 0 ? std::min(body.size(), static_cast<std::size_t>(route.cutAt)) : body.size() / 2;
    SendAll(fd, std::string_view(body).substr(0, cut));
    if (route.behaviour == Behaviour::StallInBody) {
        std::lock_guard lock(_mutex);
        // Kept open so that the client sees silence rather than an end of the connection.
        _heldConnections.push_back(fd);
        return;
    }
    ::close(fd);
}

}  // namespace enginetest
