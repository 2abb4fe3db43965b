// THE TEST KEY PAIR for published catalogues: it signs the catalogues that
// tests publish into temporary folders and nothing else (its private half is
// also tests/support/TEST-ONLY-catalogue-key.pem, for the scenario). It is
// public, being in the source tree, so no app trusts it unless a test says so.
#pragma once

namespace apptest {

inline constexpr const char* kTestCataloguePrivateKeyPem =
    "-----BEGIN PRIVATE KEY-----\n"
    "MC4CAQAwBQYDK2VwBCIEIOY3I/zHBOTnUQpvx+TBocTTALTPooiBD1n/oHU7OKrB\n"
    "-----END PRIVATE KEY-----\n";

inline constexpr const char* kTestCataloguePublicKeyHex =
    "aa4bee35818633bd3ea545f867944dca231f1e3e7b435fc8058b21e028aeb39b";

}  // namespace apptest
