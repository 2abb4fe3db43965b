// A small HTTP/1.1 server on 127.0.0.1 for tests of remote requests: each
// path answers with a status and a body, or misbehaves on purpose (stalls,
// cuts the body short at a chosen byte, lies about its length, trickles,
// answers ranges, closes without a reply). It serves one connection at
// a time on a thread of its own, and is bounded: requests are read with a
// size limit and a time-out, and the server stops by itself after a minute
// even if nobody stops it.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace enginetest {

class LocalHttpServer {
public:
    enum class Behaviour {
        Respond,            // status line, headers and the whole body
        StallInBody,        // headers and half the body, then silence
        CutInBody,          // headers and half the body, then the connection closes
        CloseWithoutReply,  // the connection closes before anything is sent
        SlowRespond,        // headers, a pause of `pauseMs`, then the body
        Trickle,            // headers, then `trickleBytes` of the body every `pauseMs`
        NoLength,           // no Content-Length: the body ends when the connection closes
        LieAboutLength,     // Content-Length says `claimedLength`, the whole body follows anyway
    };
    struct Route {
        int status = 200;
        std::string body;
        Behaviour behaviour = Behaviour::Respond;
        int pauseMs = 0;
        std::size_t claimedLength = 0;
        // More header lines ("Retry-After: 3"), each without its line end.
        std::vector<std::string> headers = {};
        // Where CutInBody and StallInBody stop; -1: half the body.
        long long cutAt = -1;
        // Answer "Range: bytes=N-" with 206 and the rest of the body, and
        // If-Range against `etag` (sent as the ETag when not empty).
        bool isRangeServed = false;
        std::string etag = {};
        std::size_t trickleBytes = 64;
    };
    // What one request asked for.
    struct Request {
        std::string path;
        std::string range;
        std::string ifRange;
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool IsRunning() const { return _listenFd >= 0; }
    void Add(const std::string& path, Route route);
    // "http://127.0.0.1:PORT" followed by `path` (which starts with "/").
    std::string Url(std::string_view path) const;
    int RequestCount() const { return _requestCount.load(); }
    std::vector<Request> Requests() const;

    // A URL on 127.0.0.1 at a port that nobody listens on.
    static std::string RefusedUrl();

private:
    void Serve();
    void Handle(int fd);

    int _listenFd = -1;
    int _port = 0;
    std::atomic<bool> _isStopping{false};
    std::atomic<int> _requestCount{0};
    mutable std::mutex _mutex;
    std::map<std::string, Route, std::less<>> _routes;
    std::vector<int> _heldConnections;  // stalled ones, closed when the server stops
    std::vector<Request> _requests;
    std::thread _thread;
};

}  // namespace enginetest
