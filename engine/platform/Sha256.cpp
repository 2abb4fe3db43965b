/*
 * Wraps an OpenSSL digest context: the constructor sets it up for SHA-256, Update feeds it any
 * number of times, and FinishHex gives the hex digest and sets it up again. OfBytes and OfFile run
 * a hasher of their own through these steps, the file being read 64 KiB at a time.
 */
#include "engine/platform/Sha256.h"

#include <openssl/evp.h>

#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace engine {

struct Sha256::Context {
    EVP_MD_CTX* digest = EVP_MD_CTX_new();

    Context()
    {
        if (digest == nullptr || EVP_DigestInit_ex(digest, EVP_sha256(), nullptr) != 1) {
            // The destructor doesn't run when the constructor throws, so the context is freed
            // here; freeing null does nothing.
            EVP_MD_CTX_free(digest);
            throw std::runtime_error("SHA-256 is not available");
        }
    }
    ~Context() { EVP_MD_CTX_free(digest); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
};

// These are defined here because unique_ptr needs the complete Context to delete it. A moved-from
// hasher holds no context and may only be destroyed or assigned to.
Sha256::Sha256() : _context(std::make_unique<Context>()) {}
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::Update(std::span<const std::byte> bytes)
{
    if (!bytes.empty()) {
        EVP_DigestUpdate(_context->digest, bytes.data(), bytes.size());
    }
}

void Sha256::Update(std::string_view bytes)
{
    Update(std::as_bytes(std::span(bytes.data(), bytes.size())));
}

std::string Sha256::FinishHex()
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_DigestFinal_ex(_context->digest, digest.data(), &size);
    EVP_DigestInit_ex(_context->digest, EVP_sha256(), nullptr);
    std::string hex;
    hex.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        fmt::format_to(std::back_inserter(hex), "{:02x}", digest[i]);
    }
    return hex;
}

std::string Sha256::OfBytes(std::string_view bytes)
{
    Sha256 hasher;
    hasher.Update(bytes);
    return hasher.FinishHex();
}

std::string Sha256::OfFile(const std::string& path, std::string* error)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (error != nullptr) {
            *error = fmt::format("{}: {}", path, std::strerror(errno));
        }
        return {};
    }
    Sha256 hasher;
    std::array<std::byte, 1 << 16> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // The message is built before the close, which could change errno. A directory ends up
            // here: it opens, but reading it fails.
            if (error != nullptr) {
                *error = fmt::format("{}: {}", path, std::strerror(errno));
            }
            ::close(fd);
            return {};
        }
        hasher.Update(std::span(buffer.data(), static_cast<std::size_t>(n)));
    }
    ::close(fd);
    return hasher.FinishHex();
}

}  // namespace engine
