/*
 * Turns script text into numbered lines of raw words, and takes the quotes off single words.
 * SplitScript cuts the text at newlines and hands each line to TokenizeScriptLine, whose first
 * error ends the whole split. Words keep their quotes and escapes at that stage; Unquote resolves
 * them later, one word at a time.
 */
#include "engine/host/Script.h"

#include <fmt/format.h>

namespace engine {

bool TokenizeScriptLine(std::string_view line, std::vector<std::string>& words, std::string& error)
{
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Reached only between words, so the '#' in a#b is an ordinary character.
        if (c == '#') {
            break;
        }
        const std::size_t start = i;
        bool isQuoted = false;
        int depth = 0;
        for (; i < line.size(); ++i) {
            const char d = line[i];
            if (isQuoted) {
                // The character after a backslash is stepped over, so \" does not end the quoted
                // part.
                if (d == '\\' && i + 1 < line.size()) {
                    ++i;
                } else if (d == '"') {
                    isQuoted = false;
                }
                continue;
            }
            if (d == '"') {
                isQuoted = true;
            } else if (d == '[') {
                ++depth;
            } else if (d == ']') {
                --depth;
            } else if ((d == ' ' || d == '\t' || d == '\r') && depth <= 0) {
                break;
            }
        }
        if (isQuoted) {
            error = fmt::format("column {}: a quote is not closed", start + 1);
            return false;
        }
        if (depth > 0) {
            error = fmt::format("column {}: a '[' is not closed", start + 1);
            return false;
        }
        words.emplace_back(line.substr(start, i - start));
    }
    return true;
}

std::optional<ScriptSource> SplitScript(std::string_view text, const std::filesystem::path& file, std::string& error)
{
    ScriptSource source;
    source.file = file;
    int number = 0;
    while (!text.empty()) {
        // Counted before blank lines are dropped, so the numbers match the file.
        ++number;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        std::vector<std::string> words;
        std::string lineError;
        if (!TokenizeScriptLine(line, words, lineError)) {
            error = fmt::format("{}:{}: {}", file.string(), number, lineError);
            return std::nullopt;
        }
        if (words.empty()) {
            continue;
        }
        ScriptLine parsed;
        parsed.number = number;
        parsed.command = words.front();
        parsed.args.assign(words.begin() + 1, words.end());
        // At least one word was found, so the search always hits a character. Indentation and a
        // trailing comment stay in the text.
        parsed.text = std::string(line.substr(0, line.find_last_not_of(" \t\r") + 1));
        source.lines.push_back(std::move(parsed));
    }
    return source;
}

std::optional<std::string> Unquote(std::string_view word)
{
    if (word.empty() || word.front() != '"') {
        if (word.find('"') != std::string_view::npos) {
            return std::nullopt;
        }
        return std::string(word);
    }
    // A lone quote is both first and last character, hence the length check.
    if (word.size() < 2 || word.back() != '"') {
        return std::nullopt;
    }
    std::string result;
    for (std::size_t i = 1; i + 1 < word.size(); ++i) {
        char c = word[i];
        // A backslash gives the next character as it is, so \n reads as n. The bound keeps the
        // closing quote from being taken as escaped.
        if (c == '\\' && i + 2 < word.size()) {
            c = word[++i];
        } else if (c == '"') {
            // Two quoted parts run together, as in "a""b", are one raw word to the tokenizer and
            // are refused here.
            return std::nullopt;
        }
        result.push_back(c);
    }
    return result;
}

}  // namespace engine
