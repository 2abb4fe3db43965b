/*
 * Checks what the catalogue code refuses, on the publishing side and on the reading side. The
 * publisher test puts one bad record after another into the source content and expects a publish
 * that names the file and the reason and leaves no entry file behind. The format tests need no
 * fixture: they pass text straight to the entry file parser and the UTC time parser. Each test
 * walks a table of cases and matches only a part of the message, so wording outside that part may
 * change freely.
 */
#include "app/webcatalogue/CatalogueFormat.h"
#include "tests/app/webcatalogue/WebCatalogueFixture.h"

#include <gtest/gtest.h>

namespace {

using apptest::WebCatalogueFixture;
namespace wc = app::webcatalogue;

class CataloguePublisherTest : public WebCatalogueFixture {};

// Every case overwrites the same Beta.json and publishes into the same folder, so an entry file
// written by one case would fail the later ones too.
TEST_F(CataloguePublisherTest, RefusesARecordThatDoesNotReadNamingTheFileAndTheReason)
{
    struct Case {
        const char* record;
        const char* reason;
    };
    // The first two cases differ in what stops them: without its closing brace the text is not
    // JSON at all, while the closed one parses and fails on the type of "Revision". The missing
    // .shelfmod path is relative and so gets past the path rule, to be refused only when the file
    // is looked for.
    const Case cases[] = {
        {"{\"type\": \"ModData\", \"Revision\": \"two\"", "Beta.json: invalid JSON"},
        {"{\"type\": \"ModData\", \"_modName\": {\"table\": \"Mods\", \"entry\": \"Beta.Name\"}, \"_descriptionMod\": "
         "{\"table\": \"Mods\", \"entry\": \"Beta.Description\"}, \"Revision\": \"two\"}",
         "Beta.json: field \"Revision\""},
        {"{\"type\": \"ModData\", \"Bogus\": 1}", "Beta.json: unknown field \"Bogus\""},
        {"{\"type\": \"ModData\", \"_modName\": {\"table\": \"Mods\", \"entry\": \"Beta.Name\"}, \"_descriptionMod\": "
         "{\"table\": \"Mods\", \"entry\": \"Beta.Description\"}, \"ModPath\": \"../../etc/passwd\"}",
         "Beta.json: ModPath \"../../etc/passwd\" is not a relative path"},
        {"{\"type\": \"ModData\", \"_modName\": {\"table\": \"Mods\", \"entry\": \"Beta.Name\"}, \"_descriptionMod\": "
         "{\"table\": \"Mods\", \"entry\": \"Beta.Description\"}, \"ModPath\": \"Mods/Missing.shelfmod\"}",
         "Beta.json: the mod's file:"},
        {"[1, 2]", "Beta.json: expected a ModData object"},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.record);
        WriteText(source / "Resources" / "ModsData" / "Beta.json", bad.record);
        wc::PublishOptions options;
        options.contentFolder = source;
        options.outFolder = site;
        options.privateKeyPem = apptest::kTestCataloguePrivateKeyPem;
        const auto result = wc::Publish(options);
        EXPECT_NE(result.error.find(bad.reason), std::string::npos) << result.error;
        EXPECT_FALSE(std::filesystem::exists(site / "catalogue.json"));
    }
}

TEST(CatalogueFormatTest, TheEntryFileRefusesWhatWouldLeadOutsideOrPastItsBounds)
{
    // Has the length of a SHA-256 in hex; the parser is given no shard, so there is nothing to
    // hash against it.
    const std::string sha(64, 'a');
    // The default head is valid, so a case that passes only a shard can fail on that shard alone.
    auto entry = [&](const std::string& shard, const std::string& head =
                                                   "\"format\": 1, \"version\": 3, "
                                                   "\"expires\": \"2030-01-01T00:00:00Z\"") {
        return "{" + head + ", \"shards\": [" + shard + "]}";
    };
    // The size is text, put in unquoted, so that a case can write a number such as -1 that an
    // unsigned type could not hold.
    auto shard = [&](const std::string& path, const std::string& size = "10") {
        return "{\"kind\": \"records\", \"path\": \"" + path + "\", \"size\": " + size + ", \"sha256\": \"" + sha +
               "\"}";
    };
    wc::CatalogueLimits limits;
    // Low enough to pass with one small number: the default size of 10 fits, and 1001 is one byte
    // over.
    limits.shardBytes = 1000;
    struct Case {
        std::string bytes;
        std::string error;  // empty: reads
    };
    // The 40 nested brackets are well-formed JSON, so the depth bound of 16 has to refuse them
    // before the missing object is noticed.
    const Case cases[] = {
        {entry(shard("shards/a.json")), ""},
        {entry(shard("../a.json")), "shards/0: \"path\" must be a relative address inside the catalogue"},
        {entry(shard("/etc/passwd")), "\"path\" must be a relative address"},
        {entry(shard("shards//a.json")), "\"path\" must be a relative address"},
        {entry(shard("shards/a.json", "1001")), "size 1001 is over the bound of 1000 bytes for a shard"},
        {entry(shard("shards/a.json", "-1")), "\"size\" must be a whole number of bytes"},
        {entry(shard("shards/a.json"), "\"format\": 2, \"version\": 3, \"expires\": \"2030-01-01T00:00:00Z\""),
         "format 2 is not the format 1 this app reads"},
        {entry(shard("shards/a.json"), "\"format\": 1, \"version\": -3, \"expires\": \"2030-01-01T00:00:00Z\""),
         "\"version\" must be a whole number"},
        {entry(shard("shards/a.json"), "\"format\": 1, \"version\": 3, \"expires\": \"soon\""),
         "\"expires\" must be a UTC time"},
        {std::string(40, '[') + std::string(40, ']'), "nested deeper than 16 levels"},
        {"{\"format\": 1,", "invalid JSON"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.bytes);
        const auto parsed = wc::ParseEntryFile(item.bytes, "https://example.test/catalogue.json", limits);
        if (item.error.empty()) {
            // Must be an ASSERT: the lines below dereference the value, which is undefined when it
            // is empty.
            ASSERT_TRUE(parsed.value.has_value()) << parsed.error;
            EXPECT_EQ(parsed.value->version, 3);
            // 2030-01-01T00:00:00Z is 21915 days after 1970 began, times 86400 seconds.
            EXPECT_EQ(parsed.value->expires, 1893456000);
        } else {
            EXPECT_FALSE(parsed.value.has_value());
            EXPECT_NE(parsed.error.find(item.error), std::string::npos) << parsed.error;
            // Searching backwards from position 0 can match only at the start, so the message has
            // to begin with the address.
            EXPECT_EQ(parsed.error.rfind("https://example.test/catalogue.json: ", 0), 0u) << parsed.error;
        }
    }
}

TEST(CatalogueFormatTest, AUtcTimeReadsOnlyWithEveryDigitAndSeparatorInPlace)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> seconds;
    };
    // A date alone reads as its midnight, and 01:02:03 adds 3600 + 120 + 3 = 3723 seconds. The
    // misplaced spaces, signs and letters keep the text at its full length of 10 or 20 characters,
    // so a check of length alone would let them through.
    const Case cases[] = {
        {"2030-01-01", 1893456000},
        {"2030-01-01T00:00:00Z", 1893456000},
        {"2030-01-01T01:02:03Z", 1893456000 + 3723},
        {"1970-01-01T00:00:00Z", 0},
        // Out of range.
        {"1969-12-31T23:59:59Z", std::nullopt},
        {"2030-13-01", std::nullopt},
        {"2030-01-00", std::nullopt},
        {"2030-01-01T24:00:00Z", std::nullopt},
        {"2030-01-01T00:60:00Z", std::nullopt},
        // A number where a digit belongs: a space, a sign, a short field.
        {"2030- 1-01", std::nullopt},
        {"2030-01-+1", std::nullopt},
        {"2030-01-01T-0:00:00Z", std::nullopt},
        {"2030-01-01T00:00:0ZZ", std::nullopt},
        // Anything but the two forms.
        {"2030-01-01T00:00:00z", std::nullopt},
        {"2030-01-01 00:00:00Z", std::nullopt},
        {"2030-01-01T00:00:00", std::nullopt},
        {"2030/01/01", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.text);
        // Compares optionals, so the 0 of 1970 and a refusal stay distinct.
        EXPECT_EQ(wc::ParseUtcTime(item.text), item.seconds);
    }
}

}  // namespace
