#include "engine/data/JsonFile.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace engine {
namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] parse
// error at line L, column C: "; the line and column are computed here from
// the byte offset, so only the part after that prefix is kept.
std::string ParseDetail(const nlohmann::json::parse_error& error)
{
    std::string_view what = error.what();
    if (auto pos = what.find(": "); pos != std::string_view::npos && what.find("parse error") < pos) {
        what.remove_prefix(pos + 2);
    }
    return std::string(what);
}

}  // namespace

JsonFileResult ParseJsonText(std::string_view text, std::string_view label)
{
    JsonFileResult result;
    try {
        result.value = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& error) {
        // `byte` is one past the offending character, counted from 1.
        const std::size_t offset = error.byte > 0 ? std::min<std::size_t>(error.byte - 1, text.size()) : 0;
        std::size_t line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < offset; ++i) {
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        result.error = fmt::format("{}: invalid JSON at line {}, column {}: {}", label, line, offset - lineStart + 1,
                                   ParseDetail(error));
    }
    return result;
}

JsonFileResult ReadJsonFile(const std::filesystem::path& file, std::string_view label)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return JsonFileResult{std::nullopt, fmt::format("{}: cannot read the file", label)};
    }
    std::ostringstream text;
    text << stream.rdbuf();
    return ParseJsonText(text.str(), label);
}

}  // namespace engine
