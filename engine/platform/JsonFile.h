// The one reader of JSON documents, for every file the program reads: a
// bound on the size of the text and on the nesting depth, and parse errors
// turned into one message that names the file, the line and the column.
// Messages about a value read from outside quote at most a short cut of it
// (JsonExcerpt), never the whole value.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct JsonLimits {
    // Arrays and objects inside each other. The deepest shipped document (a
    // scene) nests 16 deep; a template of the most object levels the
    // template loader takes (100) nests about 200 deep.
    std::size_t maxDepth = 512;
    std::uintmax_t maxBytes = 16 * 1024 * 1024;
};

struct JsonFileResult {
    std::optional<nlohmann::json> value;
    // "<label>: invalid JSON at line 3, column 5: ...", "<label>: cannot read
    // the file (not a regular file)", "<label>: invalid JSON at line 1,
    // column 513: nested deeper than 512 levels".
    std::string error;
};

// `label` names the file in messages (usually its path under the resources
// folder, including the folder).
JsonFileResult ReadJsonFile(const std::filesystem::path& file, std::string_view label, const JsonLimits& limits = {});
JsonFileResult ParseJsonText(std::string_view text, std::string_view label, const JsonLimits& limits = {});

// The text of `value` as a store writes it (indented by two), when the
// reader takes it back under `limits`: not nested deeper, and not larger.
// Otherwise nothing, with `error` saying why. A store writes only this, so
// that it never writes a file its next start would refuse.
std::optional<std::string> DumpWithinJsonLimits(const nlohmann::json& value, const JsonLimits& limits,
                                                std::string& error);

// A short form of a value for messages: a scalar as JSON, cut to a few dozen
// characters; an array or an object by its kind and size.
std::string JsonExcerpt(const nlohmann::json& value);

}  // namespace engine
