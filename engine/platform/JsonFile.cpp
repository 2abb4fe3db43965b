#include "engine/platform/JsonFile.h"

#include "engine/platform/FileSystem.h"

#include <fmt/format.h>

#include <vector>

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
// Arrays and objects deeper than the bound are refused as they open, before
// anything is built: a deep document would otherwise cost a recursion per
// level in whatever prints or copies it later.
class RecordingReader : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    using Base = nlohmann::detail::json_sax_dom_parser<json>;

    RecordingReader(json& result, std::size_t maxDepth) : Base(result, false), _maxDepth(maxDepth) {}

    bool start_object(std::size_t elements) { return Enter() && Base::start_object(elements); }
    bool end_object()
    {
        --_depth;
        return Base::end_object();
    }
    bool start_array(std::size_t elements) { return Enter() && Base::start_array(elements); }
    bool end_array()
    {
        --_depth;
        return Base::end_array();
    }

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
    bool IsTooDeep() const { return _isTooDeep; }
    std::size_t Position() const { return _position; }
    const std::string& Message() const { return _message; }

private:
    bool Enter()
    {
        if (++_depth > _maxDepth) {
            _isTooDeep = true;
            return false;
        }
        return true;
    }

    std::size_t _maxDepth;
    std::size_t _depth = 0;
    bool _isTooDeep = false;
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

namespace {

// The offset of the first character of the array or object that went one
// level too deep (counted from 1, as the library counts).
std::size_t DeepPosition(std::string_view text, std::size_t maxDepth)
{
    std::size_t depth = 0;
    bool isInString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isInString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                isInString = false;
            }
        } else if (c == '"') {
            isInString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                return i + 1;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

}  // namespace

JsonFileResult ParseJsonText(std::string_view text, std::string_view label, const JsonLimits& limits)
{
    JsonFileResult result;
    if (text.size() > limits.maxBytes) {
        result.error = fmt::format("{}: the document is larger than {}", label, FileSystem::SizeText(limits.maxBytes));
        return result;
    }
    json document;
    RecordingReader reader(document, limits.maxDepth);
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
    if (reader.IsTooDeep()) {
        result.error = Located(text, label, DeepPosition(text, limits.maxDepth),
                               fmt::format("nested deeper than {} levels", limits.maxDepth));
        return result;
    }
    if (reader.IsFailed() || !isParsed) {
        result.error = Located(text, label, reader.Position(), reader.IsFailed() ? reader.Message() : "unreadable");
        return result;
    }
    result.value = std::move(document);
    return result;
}

JsonFileResult ReadJsonFile(const std::filesystem::path& file, std::string_view label, const JsonLimits& limits)
{
    std::string why;
    const std::optional<std::string> text = FileSystem::ReadRegularFile(file, limits.maxBytes, why);
    if (!text) {
        return JsonFileResult{std::nullopt, fmt::format("{}: cannot read the file ({})", label, why)};
    }
    return ParseJsonText(*text, label, limits);
}

std::optional<std::string> DumpWithinJsonLimits(const json& value, const JsonLimits& limits, std::string& error)
{
    // Walked with a stack of its own: the value may come from anywhere.
    std::vector<std::pair<const json*, std::size_t>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [item, depth] = pending.back();
        pending.pop_back();
        if (!item->is_structured()) {
            continue;
        }
        if (depth + 1 > limits.maxDepth) {
            error = fmt::format("nested deeper than {} levels", limits.maxDepth);
            return std::nullopt;
        }
        for (const auto& child : *item) {
            pending.emplace_back(&child, depth + 1);
        }
    }
    // Depth is bounded now, so printing is safe.
    std::string text = value.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    if (text.size() > limits.maxBytes) {
        error = fmt::format("larger than {}", FileSystem::SizeText(limits.maxBytes));
        return std::nullopt;
    }
    return text;
}

std::string JsonExcerpt(const json& value)
{
    constexpr std::size_t kMaxCharacters = 40;
    if (value.is_array()) {
        return fmt::format("an array of {} element{}", value.size(), value.size() == 1 ? "" : "s");
    }
    if (value.is_object()) {
        return fmt::format("an object of {} field{}", value.size(), value.size() == 1 ? "" : "s");
    }
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > kMaxCharacters) {
        // Cut on a character boundary, not inside a UTF-8 sequence.
        std::size_t cut = kMaxCharacters;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text = text.substr(0, cut) + "…";
    }
    return text;
}

}  // namespace engine
