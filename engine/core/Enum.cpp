/*
 * Translates between an enumerator's name and its number by scanning the entries in list order, so
 * the first match wins when a name or value repeats.
 */
#include "engine/core/Enum.h"

#include <string>

namespace engine {

std::optional<std::int64_t> EnumInfo::ValueOf(std::string_view name) const
{
    for (const auto& [value, entryName] : entries) {
        if (entryName == name) {
            return value;
        }
    }
    return std::nullopt;
}

std::string EnumInfo::NameOf(std::int64_t value) const
{
    for (const auto& [entryValue, name] : entries) {
        if (entryValue == value) {
            return std::string(name);
        }
    }
    return std::to_string(value);
}

}  // namespace engine
