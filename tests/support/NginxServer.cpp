/*
 * Runs nginx as a child process and reads its traffic back from the access log. The constructor
 * picks a port, writes a configuration for it and launches nginx, repeating all three with a new
 * port when the launch fails. Launch sets _pid once the port accepts connections, and _pid is what
 * marks the server as running for Stop, Start and the destructor. Requests polls ReadLog, which
 * parses the tab-separated lines that the configuration's log format produces, from the offset
 * ClearRequests left.
 */
#include "support/NginxServer.h"

#include <fmt/format.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

// POSIX leaves this declaration to the program; it hands the test's environment on to nginx.
extern char** environ;

namespace enginetest {
namespace {

constexpr auto kStartBound = std::chrono::seconds(10);
constexpr auto kStopBound = std::chrono::seconds(5);
constexpr auto kServerPoll = std::chrono::milliseconds(10);
constexpr int kPortAttempts = 5;

// Binds to port 0 so that the kernel chooses, reads the number back and releases it. Another
// process can take the port before nginx binds it, which is why the constructor makes several
// attempts. Returns 0 on failure.
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return 0;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// A completed connect shows that something listens on the port; no request is sent.
bool Accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// A file that cannot be opened gives an empty string, so Launch can join both logs into its
// message even if one was not created.
std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// nginx prints an absent header as "-" and escapes quotes, backslashes and
// control characters as \xHH, so fields never hold a tab.
std::string Field(const std::string& text)
{
    if (text == "-") {
        return {};
    }
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Decodes one escape: \x22 becomes a quote, so a logged \x22abc\x22 reads "abc" with its
        // quotes again. The length test makes sure two digits follow; i moves by 3 here and by 1
        // in the loop header, past all four characters. Text that is not a full escape is copied
        // as it stands.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            const std::string hex = text.substr(i + 2, 2);
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            if (end == hex.c_str() + 2) {
                plain.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        plain.push_back(text[i]);
    }
    return plain;
}

// Keeps empty fields, so positions stay fixed: "a", two tabs and "b" give three parts with an
// empty one in the middle. An empty line gives one empty part.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) {
            return parts;
        }
        start = tab + 1;
    }
}

}  // namespace

std::filesystem::path NginxServer::Program()
{
    // Tries fixed places in this order and takes the first that may be executed; PATH is not
    // searched.
    for (const char* candidate : {"/usr/sbin/nginx", "/usr/local/sbin/nginx", "/usr/bin/nginx"}) {
        if (::access(candidate, X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

NginxServer::NginxServer(std::filesystem::path root, Options options)
    : _root(std::move(root)), _options(std::move(options))
{
    if (!IsInstalled()) {
        _error = "nginx is not installed";
        return;
    }
    if (_folder.Path().empty()) {
        _error = "no temporary folder for nginx";
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(_folder / "temp", ignored);
    // The port is written into the configuration, so a new attempt needs a new file as well as a
    // new port. When all attempts fail, _error keeps the message of the last one.
    for (int attempt = 0; attempt < kPortAttempts && !IsRunning(); ++attempt) {
        _port = FreePort();
        if (_port == 0) {
            _error = "no free port on 127.0.0.1";
            return;
        }
        if (!WriteConfig()) {
            return;
        }
        Launch();
    }
}

NginxServer::~NginxServer()
{
    // Runs before the members are destroyed, so nginx has ended by the time _folder goes.
    Stop();
}

std::string NginxServer::Url(std::string_view path) const
{
    return fmt::format("{}://127.0.0.1:{}{}", IsTls() ? "https" : "http", _port, path);
}

bool NginxServer::WriteConfig()
{
    const auto prefix = _folder.Path().string();
    const auto temp = (_folder / "temp").string();
    // With "daemon off" and "master_process off" the server stays the one process that was
    // spawned, so the pid from posix_spawn is the right one to signal and to wait for. Doubled
    // braces are literal ones for fmt. In the raw string \t stays two characters, which nginx
    // itself turns into a tab. The order of the log_format fields is the order in which ReadLog
    // indexes them.
    std::string config =
        fmt::format(R"(daemon off;
master_process off;
worker_processes 1;
pid {0}/nginx.pid;
error_log {0}/error.log warn;
events {{ worker_connections 64; }}
http {{
    log_format probe '$request_method\t$request_uri\t$status\t$body_bytes_sent\t$http_range\t$http_if_range\t$http_if_none_match\t$http_if_modified_since\t$http_accept_encoding';
    access_log {0}/access.log probe;
    client_body_temp_path {1}/body;
    proxy_temp_path {1}/proxy;
    fastcgi_temp_path {1}/fastcgi;
    uwsgi_temp_path {1}/uwsgi;
    scgi_temp_path {1}/scgi;
    types {{ application/json json; image/png png; application/octet-stream sig; }}
    default_type application/octet-stream;
    sendfile on;
    keepalive_timeout 5;
    gzip {3};
    gzip_types application/json;
    gzip_min_length 1;
    gzip_vary on;
    server {{
        listen 127.0.0.1:{2}{6};
        server_name localhost;{7}
        root {4};
        location / {{ }}
{5}
    }}
}}
)",
                    prefix, temp, _port, _options.gzipJson ? "on" : "off", _root.string(), _options.extraServerConfig,
                    IsTls() ? " ssl" : "",
                    IsTls() ? fmt::format("\n        ssl_certificate {};\n        ssl_certificate_key {};",
                                          _options.tlsCertificate.string(), _options.tlsKey.string())
                            : std::string());
    std::ofstream out(_folder / "nginx.conf", std::ios::binary | std::ios::trunc);
    out << config;
    // Closed before the check, because buffered text may fail to reach the disk only at the close.
    out.close();
    if (!out) {
        _error = fmt::format("cannot write {}", (_folder / "nginx.conf").string());
        return false;
    }
    return true;
}

// Needs the nginx.conf that WriteConfig wrote for the current _port. Waits until nginx accepts
// connections, so a true result means a client can connect at once. On each failure the child, if
// there was one, has been reaped and _pid is left unset.
bool NginxServer::Launch()
{
    const std::string program = Program().string();
    const std::string prefix = _folder.Path().string() + "/";
    const std::string errorLog = (_folder / "error.log").string();
    const std::string config = (_folder / "nginx.conf").string();
    const std::string output = (_folder / "output.log").string();
    // argv points into these strings, so args must stay alive and unchanged until the spawn. The
    // -e option names the error log nginx uses before it has read the configuration.
    std::vector<std::string> args{program, "-p", prefix, "-e", errorLog, "-c", config};
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // File actions run in the order they were added: standard output has to be the log file
    // already when standard error is made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // posix_spawn returns the error number itself, so the message is made from that and not from
    // errno.
    const int failed = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        _error = fmt::format("cannot start {}: {}", program, std::generic_category().message(failed));
        return false;
    }

    const auto deadline = std::chrono::steady_clock::now() + kStartBound;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // Asked before the port is tried, so an nginx that has already exited, say because the
        // port was taken, is reported with its logs even if another process answers there. This
        // call also reaps it.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            _error = fmt::format("nginx exited at start: {}{}", ReadWhole(_folder / "error.log"),
                                 ReadWhole(_folder / "output.log"));
            return false;
        }
        if (Accepts(_port)) {
            _pid = pid;
            _error.clear();
            return true;
        }
        std::this_thread::sleep_for(kServerPoll);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    _error = fmt::format("nginx did not listen on 127.0.0.1:{} within {} s", _port, kStartBound.count());
    return false;
}

// Does nothing when no server runs, so the destructor may follow an explicit Stop. The port and
// the configuration stay as they are for Start.
void NginxServer::Stop()
{
    if (_pid <= 0) {
        return;
    }
    ::kill(_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopBound;
    bool isReaped = false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(_pid, nullptr, WNOHANG) == _pid) {
            isReaped = true;
            break;
        }
        std::this_thread::sleep_for(kServerPoll);
    }
    // SIGKILL cannot be ignored, so the wait after it may block without a bound of its own, and no
    // zombie is left.
    if (!isReaped) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
    }
    _pid = -1;
}

bool NginxServer::Start()
{
    if (IsRunning()) {
        return true;
    }
    // A port of 0 means the constructor did not get as far as writing a configuration. Otherwise
    // Launch reuses the existing file; there is one attempt, as a new port would break the URLs
    // already handed out.
    if (_port == 0 || !IsInstalled()) {
        return false;
    }
    return Launch();
}

std::vector<NginxServer::Request> NginxServer::ReadLog() const
{
    std::vector<Request> requests;
    std::ifstream in(_folder / "access.log", std::ios::binary);
    if (!in) {
        return requests;
    }
    // Skips what ClearRequests has forgotten. nginx appends to its log, so the offset stays valid
    // across Stop and Start.
    in.seekg(static_cast<std::streamoff>(_logOffset));
    std::string line;
    while (std::getline(in, line)) {
        const auto parts = SplitTabs(line);
        // The log format has nine fields; a shorter line, such as one not yet fully written, is
        // passed over.
        if (parts.size() < 9) {
            continue;
        }
        Request request;
        request.method = parts[0];
        request.uri = parts[1];
        request.status = std::atoi(parts[2].c_str());
        request.bodyBytes = std::strtoull(parts[3].c_str(), nullptr, 10);
        request.range = Field(parts[4]);
        request.ifRange = Field(parts[5]);
        request.ifNoneMatch = Field(parts[6]);
        request.ifModifiedSince = Field(parts[7]);
        request.acceptEncoding = Field(parts[8]);
        requests.push_back(std::move(request));
    }
    return requests;
}

// Reads the log again from the offset every 10 ms. With atLeast at 0 the first reading is returned
// without a wait; when the time runs out the result may hold fewer than atLeast, so callers still
// have to check the size.
std::vector<NginxServer::Request> NginxServer::Requests(std::size_t atLeast, std::chrono::milliseconds wait) const
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto requests = ReadLog();
    while (requests.size() < atLeast && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kServerPoll);
        requests = ReadLog();
    }
    return requests;
}

// Moves the starting point and leaves the file alone, since nginx may have it open. A request
// whose line is written later still shows up afterwards, so wait for the expected ones with
// Requests(n) first. Without a log file the offset is 0.
void NginxServer::ClearRequests()
{
    std::error_code error;
    const auto size = std::filesystem::file_size(_folder / "access.log", error);
    _logOffset = error ? 0 : size;
}

}  // namespace enginetest
