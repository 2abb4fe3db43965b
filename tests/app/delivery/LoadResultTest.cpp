#include "app/delivery/FolderToSave.h"
#include "app/delivery/LoadResult.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using app::LoadResult;
using app::LoadStatus;
using engine::LogLevel;

constexpr const char* kUrl = "file:///pkg/StreamingAssets/mods/castle.shelfmod";

struct Line {
    LogLevel level;
    std::string message;
    bool operator==(const Line&) const = default;
};

struct LoadResultRow {
    const char* name;
    std::int64_t code;
    std::optional<std::string> error;
    LoadStatus status;
    std::vector<Line> lines;
};

// Keeps gtest from dumping the row's bytes when it names a failing case.
void PrintTo(const LoadResultRow& row, std::ostream* out)
{
    *out << row.name;
}

std::string Url()
{
    return kUrl;
}

const std::vector<LoadResultRow>& Rows()
{
    using L = LogLevel;
    static const std::vector<LoadResultRow> rows = {
        {"OkIgnoresErrorText", 200, "Request aborted", LoadStatus::Success, {}},
        {"OkWithoutError", 200, std::nullopt, LoadStatus::Success, {}},
        {"Aborted", 0, "Request aborted", LoadStatus::Cancel, {}},
        {"AbortedBeatsTimeout", 0, "Request timeout after Request aborted", LoadStatus::Cancel, {}},
        {"Unresolved",
         0,
         "Cannot resolve destination host",
         LoadStatus::ConnectionError,
         {{L::Information, "Cannot resolve destination host"}}},
        {"Unconnected",
         0,
         "Cannot connect to destination host",
         LoadStatus::ConnectionError,
         {{L::Information, "Cannot connect to destination host"}}},
        {"ReceiveFailed",
         0,
         "Failed to receive data",
         LoadStatus::ConnectionError,
         {{L::Information, "Failed to receive data"}}},
        {"EmptyReply",
         0,
         "Received no data in response",
         LoadStatus::ConnectionError,
         {{L::Information, "Received no data in response"}}},
        {"CertificateFailed",
         0,
         "SSL CA certificate error",
         LoadStatus::InternalError,
         {{L::Error, std::string("TLS with ") + kUrl + " failed: SSL CA certificate error"}}},
        {"TlsFailed",
         0,
         "Unable to complete SSL connection",
         LoadStatus::InternalError,
         {{L::Error, std::string("TLS with ") + kUrl + " failed: Unable to complete SSL connection"}}},
        {"BadGateway",
         0,
         "502 HTTP/1.1 502 Bad Gateway",
         LoadStatus::InternalError,
         {{L::Information, "502 HTTP/1.1 502 Bad Gateway"}}},
        {"TimedOut", 0, "Request timeout", LoadStatus::ConnectionError, {{L::Information, "Request timeout"}}},
        {"UnmatchedText",
         0,
         "disk error",
         LoadStatus::UnknownError,
         {{L::Error, std::string("0 disk error ") + kUrl}, {L::Information, "disk error"}}},
        {"MatchIsCaseSensitive",
         0,
         "request aborted",
         LoadStatus::UnknownError,
         {{L::Error, std::string("0 request aborted ") + kUrl}, {L::Information, "request aborted"}}},
        {"EmptyError", 0, "", LoadStatus::UnknownError, {{L::Error, std::string("0  ") + kUrl}}},
        {"AbsentError", 0, std::nullopt, LoadStatus::UnknownError, {{L::Error, std::string("0  ") + kUrl}}},
        {"NotFound", 404, "HTTP/1.1 404 Not Found", LoadStatus::InternalError, {}},
        {"NotFoundIgnoresAbortText", 404, "Request aborted", LoadStatus::InternalError, {}},
        {"ServerErrorIgnoresText",
         500,
         "Request aborted",
         LoadStatus::UnknownError,
         {{L::Error, std::string("500 Request aborted ") + kUrl}}},
        {"Forbidden", 403, std::nullopt, LoadStatus::UnknownError, {{L::Error, std::string("403  ") + kUrl}}},
        {"Redirect", 301, "Moved", LoadStatus::UnknownError, {{L::Error, std::string("301 Moved ") + kUrl}}},
    };
    return rows;
}

class LoadResultTable : public testing::TestWithParam<LoadResultRow> {
protected:
    LoadResultTable() { engine::Log::AddSink(log); }
    ~LoadResultTable() override { engine::Log::RemoveSink(log); }

    std::shared_ptr<engine::MemoryLogSink> log = std::make_shared<engine::MemoryLogSink>();
};

TEST_P(LoadResultTable, ClassifiesAndLogsExactly)
{
    const LoadResultRow& row = GetParam();
    const LoadResult result(row.code, row.error, Url());

    EXPECT_EQ(engine::EnumName(result.GetLoadStatus()), engine::EnumName(row.status));
    std::vector<Line> lines;
    for (const auto& line : log->Lines()) {
        lines.push_back({line.level, line.message});
    }
    EXPECT_EQ(lines, row.lines);
}

INSTANTIATE_TEST_SUITE_P(DecisionTable, LoadResultTable, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<LoadResultRow>& row) { return std::string(row.param.name); });

// The TLS line gives the transfer's reason and the address, but not the
// user, password or query the address may carry; the status stays.
TEST_F(LoadResultTable, ATlsFailureLogsTheAddressAndTheReasonWithoutSecrets)
{
    app::TransferReport report;
    report.Failure = engine::TransferFailure::TlsCertificate;
    report.Detail = "SSL CA certificate error: SSL certificate problem: self-signed certificate";
    const LoadResult result(0, std::string("SSL CA certificate error"),
                            "https://user:secret@mods.example:8443/files/a.shelfmod?token=abc", report);

    EXPECT_EQ(engine::EnumName(result.GetLoadStatus()), engine::EnumName(LoadStatus::InternalError));
    std::vector<Line> lines;
    for (const auto& line : log->Lines()) {
        lines.push_back({line.level, line.message});
    }
    EXPECT_EQ(lines, (std::vector<Line>{{LogLevel::Error,
                                         "TLS with https://mods.example:8443/files/a.shelfmod failed: SSL CA "
                                         "certificate error: SSL certificate problem: self-signed certificate"}}));
}

TEST(LoadResult, KeepsWhatItWasGiven)
{
    const LoadResult result(418, std::string("teapot"), "http://host/file");
    EXPECT_EQ(result.ResponseCode, 418);
    EXPECT_EQ(result.Error, "teapot");
    EXPECT_EQ(result.UrlToFile, "http://host/file");
}

TEST(FolderToSave, IsFillDataInsideThePersistentDataFolder)
{
    const auto previous = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath("/home/user/.local/share/addonshelf");
    EXPECT_EQ(app::FolderToSave::FolderPath(), "/home/user/.local/share/addonshelf/FillData");
    engine::Paths::SetPersistentDataPath(previous);
}

}  // namespace
