// SHA-256 of a stream of bytes, fed in pieces as they arrive (a download
// hashes what it writes), through OpenSSL's EVP digests.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(std::span<const std::byte> bytes);
    void Update(std::string_view bytes);
    // The digest of everything fed so far, as 64 lowercase hex digits. The
    // hasher starts again from nothing afterwards.
    std::string FinishHex();

    // The digest of one piece of memory, or of a whole file (empty when the
    // file does not read; `error` then says why).
    static std::string OfBytes(std::string_view bytes);
    static std::string OfFile(const std::string& path, std::string* error = nullptr);

private:
    struct Context;
    std::unique_ptr<Context> _context;
};

}  // namespace engine
