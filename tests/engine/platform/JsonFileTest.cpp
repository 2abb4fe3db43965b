#include "engine/platform/FileSystem.h"
#include "engine/platform/JsonFile.h"
#include "support/FileHelpers.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

using testing::HasSubstr;

std::string Nested(std::size_t depth, const std::string& inside = "")
{
    return std::string(depth, '[') + inside + std::string(depth, ']');
}

struct RefusedText {
    const char* name;
    std::string text;
    engine::JsonLimits limits;
    const char* error;
};

class RefusedJsonText : public testing::TestWithParam<RefusedText> {};

// Each refusal is an error naming the file and the place; none of them
// builds (or later prints) the deep value.
TEST_P(RefusedJsonText, IsAnErrorNamingTheFileAndWhatIsWrong)
{
    const auto& bad = GetParam();
    const engine::JsonFileResult result = engine::ParseJsonText(bad.text, "Locales.json", bad.limits);
    EXPECT_FALSE(result.value.has_value());
    EXPECT_THAT(result.error, HasSubstr(std::string("Locales.json: ") + bad.error));
    EXPECT_LT(result.error.size(), 200u) << "the message quotes no large part of the text";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedJsonText,
    testing::Values(
        RefusedText{"HundredThousandArrays",
                    Nested(100000),
                    {},
                    "invalid JSON at line 1, column 513: nested deeper than 512 levels"},
        RefusedText{"DeepInsideAnObject",
                    "{\"locales\": " + Nested(20000, "1") + "}",
                    {},
                    "invalid JSON at line 1, column 524: nested deeper than 512 levels"},
        RefusedText{"ObjectsInObjects",
                    "{\"a\":{\"a\":{\"a\":{}}}}",
                    {2, 1024},
                    "invalid JSON at line 1, column 11: nested deeper than 2 levels"},
        RefusedText{
            "BracketsInStringsDoNotCount", "[\"[[[[\", [[1]]]", {2, 1024}, "invalid JSON at line 1, column 11: nested"},
        RefusedText{"TooLarge", "[" + std::string(2000, ' ') + "]", {8, 1024}, "the document is larger than 1 KiB"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(JsonReader, ADocumentAtTheBoundsIsRead)
{
    const auto result = engine::ParseJsonText(Nested(512, "\"deep\""), "Scene.json");
    ASSERT_TRUE(result.value.has_value()) << result.error;
    std::string error;
    EXPECT_TRUE(engine::DumpWithinJsonLimits(*result.value, {}, error).has_value()) << error;
}

TEST(JsonReader, AStoreNeverGetsTheTextOfAValueTheReaderWouldRefuse)
{
    nlohmann::json deep = 1;
    for (int i = 0; i < 20; ++i) {
        deep = nlohmann::json::array({deep});
    }
    std::string error;
    EXPECT_FALSE(engine::DumpWithinJsonLimits(deep, {16, 1 << 20}, error).has_value());
    EXPECT_EQ(error, "nested deeper than 16 levels");

    // Small when compact, too large once indented as a store writes it.
    nlohmann::json many = nlohmann::json::array();
    for (int i = 0; i < 100; ++i) {
        many.push_back(nlohmann::json::array({nlohmann::json::array({i})}));
    }
    const auto text = engine::DumpWithinJsonLimits(many, {16, 1024}, error);
    EXPECT_FALSE(text.has_value());
    EXPECT_EQ(error, "larger than 1 KiB");
    const auto fits = engine::DumpWithinJsonLimits(many, {16, 64 * 1024}, error);
    ASSERT_TRUE(fits.has_value());
    EXPECT_TRUE(engine::ParseJsonText(*fits, "p.json", {16, 64 * 1024}).value.has_value());
}

TEST(JsonReader, AnExcerptCutsLongValuesAndNamesContainersBySize)
{
    EXPECT_EQ(engine::JsonExcerpt(nlohmann::json(7)), "7");
    EXPECT_EQ(engine::JsonExcerpt(nlohmann::json("de")), "\"de\"");
    EXPECT_EQ(engine::JsonExcerpt(nlohmann::json::array({1, 2, 3})), "an array of 3 elements");
    EXPECT_EQ(engine::JsonExcerpt(nlohmann::json::object({{"a", 1}})), "an object of 1 field");
    const std::string longText = engine::JsonExcerpt(nlohmann::json(std::string(100000, 'x')));
    EXPECT_LT(longText.size(), 50u);
    EXPECT_THAT(longText, testing::EndsWith("…"));
    // A cut never splits a character.
    const std::string cyrillic = engine::JsonExcerpt(nlohmann::json(std::string(60, 'a') + "яяяя"));
    EXPECT_EQ(cyrillic, "\"" + std::string(39, 'a') + "…");
    const std::string mixed = engine::JsonExcerpt(nlohmann::json("a" + std::string(40, ' ') + "я"));
    EXPECT_THAT(mixed, testing::EndsWith("…"));
}

class BoundedFileRead : public testing::Test {
protected:
    enginetest::TemporaryFolder folder;
};

TEST_F(BoundedFileRead, RefusesWhatIsNotARegularFileOrTooLargeBeforeReadingIt)
{
    const auto fifo = folder / "Locales.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    enginetest::WriteFile(folder / "big.json", std::string(4096, ' '));
    enginetest::WriteFile(folder / "ok.json", "[1]");

    struct Case {
        std::filesystem::path file;
        const char* error;
    };
    for (const Case& c : {Case{fifo, "cannot read the file (not a regular file)"},
                          Case{folder.Path(), "cannot read the file (not a regular file)"},
                          Case{folder / "missing.json", "cannot read the file (No such file or directory)"},
                          Case{folder / "big.json", "cannot read the file (larger than 1 KiB)"}}) {
        // A FIFO with no writer would block a plain open for good.
        const auto result = engine::ReadJsonFile(c.file, c.file.filename().string(), {8, 1024});
        EXPECT_FALSE(result.value.has_value()) << c.file;
        EXPECT_EQ(result.error, c.file.filename().string() + ": " + c.error);
    }
    const auto ok = engine::ReadJsonFile(folder / "ok.json", "ok.json", {8, 1024});
    ASSERT_TRUE(ok.value.has_value()) << ok.error;
    EXPECT_EQ(*ok.value, nlohmann::json::array({1}));
}

TEST_F(BoundedFileRead, APartIsReadFromItsOffsetAndOnlyFromARegularFileLongEnough)
{
    enginetest::WriteFile(folder / "part.bin", "0123456789");
    const auto fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path file;
        std::uintmax_t offset;
        std::size_t length;
        const char* bytes;  // null: refused with `error`
        const char* error;
    };
    for (const Case& c : {Case{folder / "part.bin", 3, 4, "3456", ""},
                          Case{folder / "part.bin", 0, 10, "0123456789", ""}, Case{folder / "part.bin", 10, 0, "", ""},
                          Case{folder / "part.bin", 7, 4, nullptr, "shorter than expected (10 bytes)"},
                          Case{folder / "part.bin", 11, 0, nullptr, "shorter than expected (10 bytes)"},
                          Case{fifo, 0, 1, nullptr, "not a regular file"},
                          Case{folder / "missing", 0, 1, nullptr, "No such file or directory"}}) {
        std::string error;
        const auto bytes = engine::FileSystem::ReadRegularFilePart(c.file, c.offset, c.length, error);
        if (c.bytes != nullptr) {
            ASSERT_TRUE(bytes.has_value()) << c.file << " " << c.offset << ": " << error;
            EXPECT_EQ(*bytes, c.bytes);
        } else {
            EXPECT_FALSE(bytes.has_value()) << c.file << " " << c.offset;
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST_F(BoundedFileRead, ReadsAFileOfExactlyTheBound)
{
    enginetest::WriteFile(folder / "exact.bin", std::string(1024, 'z'));
    std::string error;
    const auto bytes = engine::FileSystem::ReadRegularFile(folder / "exact.bin", 1024, error);
    ASSERT_TRUE(bytes.has_value()) << error;
    EXPECT_EQ(bytes->size(), 1024u);
    EXPECT_FALSE(engine::FileSystem::ReadRegularFile(folder / "exact.bin", 1023, error).has_value());
    EXPECT_EQ(error, "larger than 1023 bytes");
}

}  // namespace
