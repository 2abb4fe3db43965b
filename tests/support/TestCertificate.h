// A throwaway TLS identity for a test server on 127.0.0.1: a fresh P-256
// key and a self-signed certificate for the address 127.0.0.1 (and the name
// localhost), valid for a day, written as PEM files into a folder of the
// test's. The certificate is also the one authority a client has to trust.
#pragma once

#include <filesystem>
#include <string>

namespace enginetest {

struct TestCertificate {
    std::filesystem::path certificate;  // PEM, the self-signed certificate
    std::filesystem::path key;          // PEM, its private key
    std::string error;                  // empty when both were written

    static TestCertificate Make(const std::filesystem::path& folder);
};

}  // namespace enginetest
