/*
 * Converts raw script words into typed values and keeps the first error. The ScriptArgs functions
 * convert one word each and write the error text themselves. The reader's methods fetch their word
 * through Next, and all but Choice, which compares the word directly, pass it to the function of
 * the same name and set the failed flag from the result. Once that flag is set Next returns null,
 * so later reads do no work and cannot replace the message.
 */
#include "engine/host/ScriptArgReader.h"

#include "engine/host/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {

bool ScriptArgReader::Count(std::size_t low, std::size_t high)
{
    // A fitting count still gives false after an earlier failure, so the result can guard the
    // first read on its own.
    if (_args.size() >= low && _args.size() <= high) {
        return !_hasFailed;
    }
    return Fail(low == high ? fmt::format("takes {} argument{}, not {}", low, low == 1 ? "" : "s", _args.size())
                            : fmt::format("takes {} to {} arguments, not {}", low, high, _args.size()));
}

bool ScriptArgReader::Count(std::size_t low, std::size_t high, std::string message)
{
    if (_args.size() >= low && _args.size() <= high) {
        return !_hasFailed;
    }
    return Fail(std::move(message));
}

bool ScriptArgReader::Fail(std::string message)
{
    if (!_hasFailed) {
        _hasFailed = true;
        _error = std::move(message);
    }
    return false;
}

const std::string* ScriptArgReader::Next(std::size_t index)
{
    if (_hasFailed) {
        return nullptr;
    }
    if (index >= _args.size()) {
        // Indexes start at 0 but the message counts from 1: a missing index 1 is reported as word
        // 2.
        Fail(fmt::format("word {} is missing", index + 1));
        return nullptr;
    }
    return &_args[index];
}

std::optional<ScriptTarget> ScriptArgReader::Target(std::size_t index)
{
    const std::string* word = Next(index);
    if (word == nullptr) {
        return std::nullopt;
    }
    auto target = ScriptArgs::Target(*word, _error);
    // Next gives a word only while nothing has failed, so this assignment cannot clear an earlier
    // failure. The same holds for the reads below.
    _hasFailed = !target;
    return target;
}

std::optional<std::string> ScriptArgReader::Text(std::size_t index)
{
    const std::string* word = Next(index);
    if (word == nullptr) {
        return std::nullopt;
    }
    auto text = ScriptArgs::Text(*word, _error);
    _hasFailed = !text;
    return text;
}

std::optional<double> ScriptArgReader::Number(std::size_t index)
{
    const std::string* word = Next(index);
    if (word == nullptr) {
        return std::nullopt;
    }
    auto value = ScriptArgs::Number(*word, _error);
    _hasFailed = !value;
    return value;
}

std::optional<double> ScriptArgReader::NumberIn(std::size_t index, double minimum, double maximum)
{
    const std::string* word = Next(index);
    if (word == nullptr) {
        return std::nullopt;
    }
    auto value = ScriptArgs::NumberIn(*word, minimum, maximum, _error);
    _hasFailed = !value;
    return value;
}

std::optional<std::int64_t> ScriptArgReader::Integer(std::size_t index, std::int64_t minimum, std::int64_t maximum)
{
    const std::string* word = Next(index);
    if (word == nullptr) {
        return std::nullopt;
    }
    auto value = ScriptArgs::Integer(*word, minimum, maximum, _error);
    _hasFailed = !value;
    return value;
}

std::optional<std::size_t> ScriptArgReader::Choice(std::size_t index, std::string_view command,
                                                   std::initializer_list<std::string_view> choices)
{
    const std::string* word = Next(index);
    if (word == nullptr) {
        return std::nullopt;
    }
    std::size_t position = 0;
    std::string list;
    // The raw word is compared, so a quoted choice does not match. The list is gathered along the
    // way for the error message and is complete only when no choice matched.
    for (std::string_view choice : choices) {
        if (*word == choice) {
            return position;
        }
        list += (list.empty() ? "" : ", ") + std::string(choice);
        ++position;
    }
    Fail(fmt::format("{} takes one of {}, not '{}'", command, list, *word));
    return std::nullopt;
}

namespace ScriptArgs {

std::optional<ScriptTarget> Target(std::string_view word, std::string& error)
{
    auto target = ParseScriptTarget(word, error);
    // Parsing alone accepts any well-formed target; this second step can still refuse it, and it
    // writes its own error.
    if (target && !ScriptTargets::Validate(*target, error)) {
        return std::nullopt;
    }
    return target;
}

std::optional<std::string> Text(std::string_view word, std::string& error)
{
    auto text = Unquote(word);
    if (!text) {
        error = fmt::format("{} has a stray quote", word);
    }
    return text;
}

std::optional<double> Number(std::string_view word, std::string& error)
{
    double value = 0.0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be used up, so 12px fails although 12 parses. The finite check is needed
    // because from_chars also accepts inf and nan.
    if (ec != std::errc{} || end != word.data() + word.size() || !std::isfinite(value)) {
        error = fmt::format("'{}' is not a number", word);
        return std::nullopt;
    }
    return value;
}

std::optional<double> NumberIn(std::string_view word, double minimum, double maximum, std::string& error)
{
    const auto value = Number(word, error);
    // Both bounds are included. A word that is no number keeps the message from Number.
    if (value && !(*value >= minimum && *value <= maximum)) {
        error = fmt::format("{} is out of range ({} to {})", word, minimum, maximum);
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> Integer(std::string_view word, std::int64_t minimum, std::int64_t maximum,
                                    std::string& error)
{
    // Checked as a double first: "1e28" is a number, but no integer type
    // holds it.
    const auto value = NumberIn(word, static_cast<double>(minimum), static_cast<double>(maximum), error);
    if (!value) {
        return std::nullopt;
    }
    // The value decides, not the spelling: 2.0 and 1e3 pass as 2 and 1000, while 2.5 is refused.
    if (std::nearbyint(*value) != *value) {
        error = fmt::format("'{}' is not a whole number", word);
        return std::nullopt;
    }
    return std::clamp(static_cast<std::int64_t>(*value), minimum, maximum);
}

}  // namespace ScriptArgs

}  // namespace engine
