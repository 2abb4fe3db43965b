/*
 * Builds the key and certificate in memory with OpenSSL, then writes each to its own PEM file.
 * Make reports failure through the error text rather than by throwing an OpenSSL error, and stops
 * at the first step that fails. The OpenSSL objects and the files are held by owning pointers, so
 * the early returns release them too.
 */
#include "support/TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

namespace enginetest {
namespace {

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* value) const { Free(value); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

int CloseFile(std::FILE* file)
{
    return std::fclose(file);
}

bool AddExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is passed as both issuer and subject, since it signs itself. The "hash"
    // value is computed from the subject's public key, so that key must be set before.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    const Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    // X509_add_ext stores a copy, so the local extension is still freed here; -1 appends it.
    return extension != nullptr && X509_add_ext(certificate, extension.get(), -1) == 1;
}

template <class Write>
bool WritePem(const std::filesystem::path& path, Write write)
{
    std::unique_ptr<std::FILE, decltype(&CloseFile)> file(std::fopen(path.c_str(), "wb"), &CloseFile);
    return file != nullptr && write(file.get()) == 1;
}

}  // namespace

TestCertificate TestCertificate::Make(const std::filesystem::path& folder)
{
    // The paths are filled in before anything is written, so callers must check the error, not the
    // paths.
    TestCertificate made{folder / "server.crt", folder / "server.key", {}};
    const Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    const Certificate certificate(X509_new());
    if (key == nullptr || certificate == nullptr) {
        made.error = "cannot make a key";
        return made;
    }
    X509* cert = certificate.get();
    // This name belongs to the certificate: entries added to it change the subject in place, and
    // it must not be freed.
    X509_NAME* name = X509_get_subject_name(cert);
    // The order matters: the subject is complete before it is copied as issuer, and signing comes
    // last because it covers all the other fields. Version 2 means X.509 v3, which extensions
    // need.
    const bool isMade =
        X509_set_version(cert, 2) == 1 && ASN1_INTEGER_set(X509_get_serialNumber(cert), 1) == 1 &&
        X509_gmtime_adj(X509_getm_notBefore(cert), -60) != nullptr &&
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600) != nullptr && X509_set_pubkey(cert, key.get()) == 1 &&
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0) == 1 &&
        X509_set_issuer_name(cert, name) == 1 && AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE") &&
        AddExtension(cert, NID_subject_key_identifier, "hash") &&
        AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
        X509_sign(cert, key.get(), EVP_sha256()) > 0;
    if (!isMade) {
        made.error = "cannot make the certificate";
        return made;
    }
    if (!WritePem(made.certificate, [&](std::FILE* file) { return PEM_write_X509(file, cert); }) ||
        !WritePem(made.key, [&](std::FILE* file) {
            // With no cipher given, the key is written unencrypted and loads without a passphrase.
            return PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
        })) {
        made.error = "cannot write the certificate files into " + folder.string();
    }
    return made;
}

}  // namespace enginetest
