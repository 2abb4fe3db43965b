// Ed25519 signatures through OpenSSL's EVP interface: making a key pair,
// signing a piece of bytes with a private key, and checking a signature
// with a public key. Private keys travel as PEM (PKCS #8) text; public keys
// and signatures as lowercase hex (64 and 128 digits), which fit a setting
// and a small text file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::Ed25519 {

struct KeyPair {
    std::string privatePem;
    std::string publicHex;
};

// Empty with `error` set when OpenSSL cannot make a key.
std::optional<KeyPair> Generate(std::string& error);
// The public half of a PEM private key.
std::optional<std::string> PublicKeyOf(std::string_view privatePem, std::string& error);
// The signature of `message` as hex; empty with `error` set for a key that
// does not read as an Ed25519 private key.
std::optional<std::string> Sign(std::string_view privatePem, std::string_view message, std::string& error);
// Whether `signatureHex` is a valid signature of `message` under
// `publicHex`. A malformed key or signature is a failed check, with `error`
// saying what is wrong with it.
bool Verify(std::string_view publicHex, std::string_view message, std::string_view signatureHex, std::string& error);

// Lowercase hex of bytes, and the bytes of hex (empty for bad hex).
std::string ToHex(std::string_view bytes);
std::optional<std::string> FromHex(std::string_view hex);

}  // namespace engine::Ed25519
