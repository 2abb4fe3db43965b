// The text form of an end-to-end script: one command a line, words
// separated by spaces, "double quotes" around words with spaces (with \" and
// \\ inside), and `#` starting a comment when it begins a word. Brackets
// keep a target's field list together: type:Button[_kind=Ok, _size=2].
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ScriptLine {
    int number = 0;  // from 1
    std::string command;
    // The raw words after the command, quotes still in place.
    std::vector<std::string> args;
    std::string text;  // the line as written
};

struct ScriptSource {
    std::filesystem::path file;
    std::vector<ScriptLine> lines;
};

// Splits one line into raw words; an error names the column.
bool TokenizeScriptLine(std::string_view line, std::vector<std::string>& words, std::string& error);

// Splits every line of a script; empty and comment-only lines are dropped.
// An error says "FILE:LINE: ...".
std::optional<ScriptSource> SplitScript(std::string_view text, const std::filesystem::path& file, std::string& error);

// A word without its surrounding quotes and with escapes resolved; words
// without quotes come back as they are. Nullopt for a malformed quote.
std::optional<std::string> Unquote(std::string_view word);

}  // namespace engine
