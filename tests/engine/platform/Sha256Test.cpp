#include "engine/platform/Sha256.h"

#include "engine/platform/HashPipeline.h"
#include "support/FileHelpers.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Published test vectors, and the same bytes fed in uneven pieces.
TEST(Sha256Test, KnownDigestsWholeAndInPieces)
{
    const std::string million(1'000'000, 'a');
    const std::pair<std::string, std::string> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [input, digest] : cases) {
        EXPECT_EQ(engine::Sha256::OfBytes(input), digest) << input.size();
        engine::Sha256 hasher;
        for (std::size_t at = 0, step = 1; at < input.size(); at += step, step = step * 3 + 1) {
            hasher.Update(std::string_view(input).substr(at, step));
        }
        EXPECT_EQ(hasher.FinishHex(), digest) << input.size();
        // A finished hasher starts again from nothing.
        EXPECT_EQ(hasher.FinishHex(), cases[0].second);
    }
}

TEST(Sha256Test, AFileHashesAsItsBytesAndAMissingOneSaysWhy)
{
    enginetest::TemporaryFolder folder;
    const auto path = (folder.Path() / "file.bin").string();
    std::ofstream(path, std::ios::binary) << "abc";
    EXPECT_EQ(engine::Sha256::OfFile(path), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::string error;
    EXPECT_EQ(engine::Sha256::OfFile(path + ".missing", &error), "");
    EXPECT_NE(error.find("file.bin.missing"), std::string::npos) << error;
}

}  // namespace

namespace {

// The pipeline hashes batches on its own thread in the order they were
// handed over, mixed with bytes hashed at once, and starts afresh after a
// reset; more batches than its pool make the sender wait, not lose any.
TEST(HashPipelineTest, HashesEverythingInOrderAcrossBatchesAndResets)
{
    const std::string bytes = enginetest::PatternBytes(3 * 1024 * 1024 + 123);
    engine::HashPipeline pipeline(64 * 1024);
    pipeline.HashNow("thrown away", 11);
    pipeline.Reset();
    std::size_t at = 0;
    std::size_t step = 1;
    while (at < bytes.size()) {
        const std::size_t size = std::min({step, pipeline.BatchSize(), bytes.size() - at});
        if (step % 5 == 0) {
            pipeline.HashNow(bytes.data() + at, size);
        } else {
            auto batch = pipeline.Take();
            std::memcpy(batch.get(), bytes.data() + at, size);
            pipeline.Hash(std::move(batch), size);
        }
        at += size;
        step = step * 3 + 1;
    }
    EXPECT_EQ(pipeline.Finish(), engine::Sha256::OfBytes(bytes));
    EXPECT_EQ(pipeline.Finish(), engine::Sha256::OfBytes(""));
}

}  // namespace
