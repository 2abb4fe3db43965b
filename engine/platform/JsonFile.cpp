#include "engine/data/JsonFile.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace engine {
namespace {

using nlohmann::json;

// nlohmann's messages start with "[json.exception.parse_error.101] parse
// error at line L, column C: " or "[json.exception.out_of_range.406] "; the
// line and column are computed here from the byte offset, so only the part
// after that prefix is kept.
std::string Detail(std::string_view what)
{
    if (what.starts_with("[json.exception.")) {
        if (auto end = what.find("] "); end != std::string_view::npos) {
            what.remove_prefix(end + 2);
        }
    }
    if (what.starts_with("parse error")) {
        if (auto pos = what.find(": "); pos != std::string_view::npos) {
            what.remove_prefix(pos + 2);
        }
    }
    return std::string(what);
}

// Builds the document like the library's own reader, but keeps every failure
// the reader reports (syntax, and numbers beyond double range, which the
// library reports as out of range) with its byte offset, instead of
// throwing.
class RecordingReader : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    explicit RecordingReader(json& result) : json_sax_dom_parser(result, false) {}

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& /*lastToken*/, const Exception& error)
    {
        if (!_isFailed) {
            _isFailed = true;
            _position = position;
            _message = Detail(error.what());
        }
        return false;
    }

    bool IsFailed() const { return _isFailed; }
    std::size_t Position() const { return _position; }
    const std::string& Message() const { return _message; }

private:
    bool _isFailed = false;
    std::size_t _position = 0;
    std::string _message;
};

std::string Located(std::string_view text, std::string_view label, std::size_t position, std::string_view message)
{
    // `position` is one past the offending character, counted from 1.
    const std::size_t offset = position > 0 ? std::min<std::size_t>(position - 1, text.size()) : 0;
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return fmt::format("{}: invalid JSON at line {}, column {}: {}", label, line, offset - lineStart + 1, message);
}

}  // namespace

JsonFileResult ParseJsonText(std::string_view text, std::string_view label)
{
    JsonFileResult result;
    json document;
    RecordingReader reader(document);
    bool isParsed = false;
    try {
        isParsed = json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const json::exception& error) {
        // Nothing is expected to escape the reader; should it, it is still
        // an error of this file.
        result.error = fmt::format("{}: invalid JSON: {}", label, Detail(error.what()));
        return result;
    } catch (const std::bad_alloc&) {
        result.error = fmt::format("{}: the document is too large to read", label);
        return result;
    }
    if (reader.IsFailed() || !isParsed) {
        result.error = Located(text, label, reader.Position(), reader.IsFailed() ? reader.Message() : "unreadable");
        return result;
    }
    result.value = std::move(document);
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
