// Reads the words after a script command, in the order a command wants them.
//
// The first word that does not read sets the command's error; every later
// read then returns nullopt and leaves that error alone, so a command reads
// all its words and checks the last one:
//
//     ScriptArgReader words(args, error);
//     const auto target = words.Count(2, 2) ? words.Target(0) : std::nullopt;
//     const auto text = words.Text(1);
//     if (!text) {
//         return std::nullopt;
//     }
//
// Messages name the word and what was expected; where a command has its own
// wording (a usage line, say) it gives it to Count or Fail.
#pragma once

#include "engine/core/Enum.h"
#include "engine/host/ScriptTarget.h"

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ScriptArgReader {
public:
    ScriptArgReader(const std::vector<std::string>& args, std::string& error) : _args(args), _error(error) {}

    std::size_t Size() const { return _args.size(); }
    bool IsEmpty() const { return _args.empty(); }
    // The word as written (quotes still in place); the index must be below Size().
    const std::string& Word(std::size_t index) const { return _args.at(index); }
    // Whether word `index` exists and is `word` as written.
    bool Is(std::size_t index, std::string_view word) const { return index < _args.size() && _args[index] == word; }
    bool HasFailed() const { return _hasFailed; }

    // Between `low` and `high` words: "takes 1 argument, not 2" otherwise,
    // or `message` when given.
    bool Count(std::size_t low, std::size_t high);
    bool Count(std::size_t low, std::size_t high, std::string message);

    // Records `message` unless an earlier read failed; always false.
    bool Fail(std::string message);

    // A target whose component type is registered.
    std::optional<ScriptTarget> Target(std::size_t index);
    // A word with its quotes taken off.
    std::optional<std::string> Text(std::size_t index);
    // A finite number.
    std::optional<double> Number(std::size_t index);
    // A finite number within [minimum, maximum].
    std::optional<double> NumberIn(std::size_t index, double minimum, double maximum);
    // A whole number within [minimum, maximum].
    std::optional<std::int64_t> Integer(std::size_t index, std::int64_t minimum, std::int64_t maximum);
    // The index of `word` among `choices`; "COMMAND takes one of a, b, not 'c'" otherwise.
    std::optional<std::size_t> Choice(std::size_t index, std::string_view command,
                                      std::initializer_list<std::string_view> choices);
    // An enumerator by its name; "'WORD' is not WHAT" otherwise.
    template <NamedEnum E>
    std::optional<E> Enum(std::size_t index, std::string_view what)
    {
        const std::string* word = Next(index);
        if (word == nullptr) {
            return std::nullopt;
        }
        auto value = EnumParse<E>(*word);
        if (!value) {
            Fail(fmt::format("'{}' is not {}", *word, what));
        }
        return value;
    }

private:
    // The word to read, or null when an earlier read failed or the word is
    // missing (which fails the read).
    const std::string* Next(std::size_t index);

    const std::vector<std::string>& _args;
    std::string& _error;
    bool _hasFailed = false;
};

// The same reads of single words, for code that holds one word.
namespace ScriptArgs {
// Parses a target word and checks its component type is registered.
std::optional<ScriptTarget> Target(std::string_view word, std::string& error);
std::optional<std::string> Text(std::string_view word, std::string& error);
std::optional<double> Number(std::string_view word, std::string& error);
// A finite number within [minimum, maximum]; the error names the value and
// the range.
std::optional<double> NumberIn(std::string_view word, double minimum, double maximum, std::string& error);
// A whole number within [minimum, maximum], so that it converts to any
// integer type that holds the range.
std::optional<std::int64_t> Integer(std::string_view word, std::int64_t minimum, std::int64_t maximum,
                                    std::string& error);
}  // namespace ScriptArgs

}  // namespace engine
