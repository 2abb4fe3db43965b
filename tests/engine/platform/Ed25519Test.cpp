/*
 * Signs and verifies with freshly generated keys, then tries a wrong key, altered data and
 * malformed text. A refusal shows as a false or empty result with a reason in the error string,
 * and the malformed cases check both.
 */
#include "engine/platform/Ed25519.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace ed = engine::Ed25519;

struct Pair {
    ed::KeyPair keys;
    Pair()
    {
        std::string error;
        auto made = ed::Generate(error);
        // EXPECT is used because ASSERT returns from the enclosing function, which does not
        // compile in a constructor.
        EXPECT_TRUE(made.has_value()) << error;
        keys = made.value_or(ed::KeyPair{});
    }
};

TEST(Ed25519Test, ASignatureChecksOnlyForItsMessageAndItsKey)
{
    const Pair signer;
    const Pair other;
    const std::string message = "{\"version\": 7}\n";
    std::string error;
    const auto signature = ed::Sign(signer.keys.privatePem, message, error);
    ASSERT_TRUE(signature.has_value()) << error;
    // A signature is 64 bytes, written as two hex digits each.
    EXPECT_EQ(signature->size(), 128u);
    EXPECT_TRUE(ed::Verify(signer.keys.publicHex, message, *signature, error)) << error;

    EXPECT_FALSE(ed::Verify(other.keys.publicHex, message, *signature, error));
    EXPECT_EQ(error, "the signature does not match the trusted key");
    // One byte more, or one bit flipped, in the message or the signature.
    EXPECT_FALSE(ed::Verify(signer.keys.publicHex, message + " ", *signature, error));
    std::string flipped = *signature;
    // The digit is sure to change and stays valid hex, so the refusal comes from the signature
    // check and not from the format check.
    flipped[10] = flipped[10] == '0' ? '1' : '0';
    EXPECT_FALSE(ed::Verify(signer.keys.publicHex, message, flipped, error));

    const auto publicHex = ed::PublicKeyOf(signer.keys.privatePem, error);
    ASSERT_TRUE(publicHex.has_value()) << error;
    EXPECT_EQ(*publicHex, signer.keys.publicHex);
}

TEST(Ed25519Test, MalformedKeysAndSignaturesFailWithAReason)
{
    const Pair signer;
    std::string error;
    // A good signature for the rows with a bad key, so that the key is what gets refused there.
    const auto signature = ed::Sign(signer.keys.privatePem, "m", error).value_or("");
    struct Case {
        std::string publicHex;
        std::string signature;
        std::string reason;
    };
    const Case cases[] = {
        {"", signature, "the public key is not 64 hex digits"},
        {signer.keys.publicHex.substr(2), signature, "the public key is not 64 hex digits"},
        {std::string(64, 'z'), signature, "the public key is not 64 hex digits"},
        {signer.keys.publicHex, signature.substr(0, 126), "the signature is not 128 hex digits"},
        {signer.keys.publicHex, "", "the signature is not 128 hex digits"},
        {signer.keys.publicHex, std::string(128, 'g'), "the signature is not 128 hex digits"},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.publicHex + " / " + bad.signature);
        // Neighbouring cases expect the same text, so a reason left over from the case before
        // could pass unnoticed.
        error.clear();
        EXPECT_FALSE(ed::Verify(bad.publicHex, "m", bad.signature, error));
        EXPECT_EQ(error, bad.reason);
    }
    // Empty text, short text and a long run of letters; only the presence of a reason is checked,
    // not its wording.
    for (const std::string& pem : {std::string(), std::string("not a key"), std::string(10000, 'A')}) {
        error.clear();
        EXPECT_FALSE(ed::Sign(pem, "m", error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
