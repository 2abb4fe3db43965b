// Reading a JSON document from a file, with parse errors turned into one
// message that names the file, the line and the column.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct JsonFileResult {
    std::optional<nlohmann::json> value;
    // "<label>: invalid JSON at line 3, column 5: ..." or "<label>: cannot read the file".
    std::string error;
};

// `label` names the file in messages (usually its path under the resources
// folder, including the folder).
JsonFileResult ReadJsonFile(const std::filesystem::path& file, std::string_view label);
JsonFileResult ParseJsonText(std::string_view text, std::string_view label);

}  // namespace engine
