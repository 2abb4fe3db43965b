/*
 * Wraps OpenSSL's Ed25519 operations so that keys, signatures and failure reasons pass as strings.
 * Sign and PublicKeyOf parse their PEM through ReadPrivate, and Generate and PublicKeyOf share
 * RawPublic for the hex form. Verify decodes and measures both hex inputs before it hands them to
 * OpenSSL. The OpenSSL objects sit in unique_ptrs, so early returns free them. OpenSSL's error
 * queue belongs to the thread and outlives a call, which is why failures drain it.
 */
#include "engine/platform/Ed25519.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fmt/format.h>

#include <memory>
#include <vector>

namespace engine::Ed25519 {
namespace {

// Sizes of the raw forms; the hex forms are twice as long.
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kSignatureBytes = 64;
// Besides refusing oversized input, this bound keeps the size within int for the cast in
// ReadPrivate.
constexpr std::size_t kMaxPemBytes = 4096;

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

// OpenSSL's own reason for the last failure, and its queue emptied.
std::string OpenSslReason()
{
    // This takes the oldest queued error; clearing the rest keeps them from being reported as the
    // reason for a later failure.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) {
        return "unknown reason";
    }
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// Parses PEM text into an owned key, or returns null with the error set, so callers can return
// without adding a message of their own.
Key ReadPrivate(std::string_view pem, std::string& error)
{
    if (pem.size() > kMaxPemBytes) {
        error = "the private key is too long for an Ed25519 key";
        return nullptr;
    }
    // The memory BIO reads the caller's bytes in place, so the view must stay valid until parsing
    // is done. The explicit length means no terminating NUL is needed.
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    Key key(bio != nullptr ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (key == nullptr) {
        error = "not a PEM private key (" + OpenSslReason() + ")";
        return nullptr;
    }
    // The PEM reader accepts other key types as well, such as RSA, so the type has to be checked
    // separately.
    if (EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
        error = "the private key is not an Ed25519 key";
        return nullptr;
    }
    return key;
}

std::optional<std::string> RawPublic(EVP_PKEY* key, std::string& error)
{
    unsigned char raw[kKeyBytes];
    // Passed in as the buffer's capacity and set by the call to the number of bytes written.
    std::size_t length = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key, raw, &length) != 1 || length != kKeyBytes) {
        error = "cannot read the public key (" + OpenSslReason() + ")";
        return std::nullopt;
    }
    return ToHex(std::string_view(reinterpret_cast<const char*>(raw), length));
}

}  // namespace

std::string ToHex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xaf would be negative and index before the table.
        // As unsigned it gives the digits at 10 and 15, "af".
        const auto byte = static_cast<unsigned char>(c);
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0f]);
    }
    return hex;
}

std::optional<std::string> FromHex(std::string_view hex)
{
    // Two digits make one byte, so an odd count cannot be decoded. Empty input is valid and yields
    // an empty string rather than nullopt.
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    // Gives a digit's value, or -1 for another character. Upper case is accepted although ToHex
    // writes lower case.
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // For "af", high is 10 and low is 15: 160 | 15 is 175, or 0xaf.
        bytes.push_back(static_cast<char>((high << 4) | low));
    }
    return bytes;
}

std::optional<KeyPair> Generate(std::string& error)
{
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (key == nullptr) {
        error = "cannot make an Ed25519 key (" + OpenSslReason() + ")";
        return std::nullopt;
    }
    Bio bio(BIO_new(BIO_s_mem()));
    // No cipher or passphrase is passed, so the PEM text holds the key unencrypted and callers
    // must keep it secret.
    if (bio == nullptr || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        error = "cannot write the private key (" + OpenSslReason() + ")";
        return std::nullopt;
    }
    char* data = nullptr;
    // The data pointer refers to the BIO's own buffer, which is not NUL-terminated, so the text is
    // copied by length while the BIO is alive.
    const long length = BIO_get_mem_data(bio.get(), &data);
    KeyPair pair;
    pair.privatePem.assign(data, static_cast<std::size_t>(length));
    auto publicHex = RawPublic(key.get(), error);
    if (!publicHex) {
        return std::nullopt;
    }
    pair.publicHex = std::move(*publicHex);
    return pair;
}

std::optional<std::string> PublicKeyOf(std::string_view privatePem, std::string& error)
{
    Key key = ReadPrivate(privatePem, error);
    return key != nullptr ? RawPublic(key.get(), error) : std::nullopt;
}

std::optional<std::string> Sign(std::string_view privatePem, std::string_view message, std::string& error)
{
    Key key = ReadPrivate(privatePem, error);
    if (key == nullptr) {
        return std::nullopt;
    }
    Context context(EVP_MD_CTX_new());
    unsigned char signature[kSignatureBytes];
    std::size_t length = sizeof signature;
    // The digest argument stays null because Ed25519 does its own hashing. It also works only
    // through the one-shot call, which is why the whole message must be in memory.
    if (context == nullptr || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1) {
        error = "cannot sign (" + OpenSslReason() + ")";
        return std::nullopt;
    }
    return ToHex(std::string_view(reinterpret_cast<const char*>(signature), length));
}

bool Verify(std::string_view publicHex, std::string_view message, std::string_view signatureHex, std::string& error)
{
    const auto publicKey = FromHex(publicHex);
    // Checking the decoded size means exactly 64 hex digits are accepted.
    if (!publicKey || publicKey->size() != kKeyBytes) {
        error = fmt::format("the public key is not {} hex digits", kKeyBytes * 2);
        return false;
    }
    const auto signature = FromHex(signatureHex);
    if (!signature || signature->size() != kSignatureBytes) {
        error = fmt::format("the signature is not {} hex digits", kSignatureBytes * 2);
        return false;
    }
    Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                        reinterpret_cast<const unsigned char*>(publicKey->data()), publicKey->size()));
    Context context(EVP_MD_CTX_new());
    // The null checks come first, so the init call runs only with a key and a context.
    if (key == nullptr || context == nullptr ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        error = "cannot check the signature (" + OpenSslReason() + ")";
        return false;
    }
    const int verdict =
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                         reinterpret_cast<const unsigned char*>(message.data()), message.size());
    // A failed check can leave entries in the queue, which would otherwise show up as the reason
    // for an unrelated later failure.
    ERR_clear_error();
    // OpenSSL returns 0 for a mismatch and may return a negative value for other errors, so only
    // exactly 1 counts as valid.
    if (verdict != 1) {
        error = "the signature does not match the trusted key";
        return false;
    }
    return true;
}

}  // namespace engine::Ed25519
