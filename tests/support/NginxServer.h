// A real web server for tests: nginx started as an ordinary process on
// 127.0.0.1, serving one folder. Its configuration, logs and temporary
// folders live in a temporary folder of its own; it listens on a free port
// and stops (and is reaped) in the destructor. Its ETag, 304 and Range
// answers are those of the real server.
//
// The access log records, for every request, its method, URI, status and the
// Range, If-Range, If-None-Match and If-Modified-Since headers it carried;
// Requests() reads it back. A test that needs nginx starts with
//     ADDONSHELF_REQUIRE_NGINX();
// which skips it, with a clear reason, on a machine without nginx.
#pragma once

#include "support/TemporaryFolder.h"

#include <sys/types.h>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace enginetest {

class NginxServer {
public:
    struct Options {
        // Added inside the server block as written (say, a location with
        // limit_rate, or "gzip off;").
        std::string extraServerConfig;
        // gzip for JSON answers to clients that accept it.
        bool gzipJson = true;
        // Both set: it speaks https only, with this certificate and key
        // (PEM files).
        std::filesystem::path tlsCertificate;
        std::filesystem::path tlsKey;
    };
    struct Request {
        std::string method;
        std::string uri;  // path and query as requested
        int status = 0;
        std::uint64_t bodyBytes = 0;
        // The request's headers, empty when absent.
        std::string range;
        std::string ifRange;
        std::string ifNoneMatch;
        std::string ifModifiedSince;
        std::string acceptEncoding;
    };

    // Where nginx is, or empty when it is not installed.
    static std::filesystem::path Program();
    static bool IsInstalled() { return !Program().empty(); }

    // Starts serving `root` (an absolute folder). Check IsRunning(); Error()
    // says why it did not start.
    explicit NginxServer(std::filesystem::path root, Options options);
    explicit NginxServer(std::filesystem::path root) : NginxServer(std::move(root), Options{}) {}
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    bool IsRunning() const { return _pid > 0; }
    const std::string& Error() const { return _error; }
    int Port() const { return _port; }
    // "http://127.0.0.1:PORT" (https with TLS) followed by `path` (which
    // starts with "/").
    std::string Url(std::string_view path) const;

    // Stops the server (fast shutdown, then a kill after a bound); a
    // stopped server refuses connections on its port. Start() serves again
    // on the same port and root.
    void Stop();
    bool Start();

    // The requests logged so far, oldest first. nginx writes a line once a
    // request is finished, which may be just after the client saw the
    // answer: this waits (up to `wait`) until at least `atLeast` lines are there.
    std::vector<Request> Requests(std::size_t atLeast = 0,
                                  std::chrono::milliseconds wait = std::chrono::milliseconds(2000)) const;
    // Forgets the requests logged so far (the next Requests() starts after them).
    void ClearRequests();

private:
    bool IsTls() const { return !_options.tlsCertificate.empty() && !_options.tlsKey.empty(); }
    bool WriteConfig();
    bool Launch();
    std::vector<Request> ReadLog() const;

    TemporaryFolder _folder{"addonshelf-nginx"};
    std::filesystem::path _root;
    Options _options;
    int _port = 0;
    pid_t _pid = -1;
    std::string _error;
    std::uintmax_t _logOffset = 0;
};

}  // namespace enginetest

// Skips the calling test when nginx is not installed.
#define ADDONSHELF_REQUIRE_NGINX()                                                        \
    do {                                                                                  \
        if (!::enginetest::NginxServer::IsInstalled()) {                                  \
            GTEST_SKIP() << "nginx is not installed (scripts/bootstrap installs it from " \
                            "scripts/packages.txt); this test needs a real web server";   \
        }                                                                                 \
    } while (false)
