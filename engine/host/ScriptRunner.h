// Loads a script (every line checked against the command table before
// anything runs) and runs it line by line against a ScriptContext.
//
// Exit codes, as the host program returns them: 0 when the script ran to
// its end or `quit`, 1 when an expectation failed, 2 for a script error.
#pragma once

#include "engine/host/Script.h"
#include "engine/host/ScriptCommands.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ScriptResult { Passed = 0, Failed = 1, ScriptError = 2 };

class ScriptRunner {
public:
    explicit ScriptRunner(const ScriptCommandTable& commands);

    // False with Message() set ("FILE:LINE: ...") for a missing file, a
    // folder, a script without commands, an unknown command or bad
    // arguments.
    bool LoadFile(const std::filesystem::path& file);
    bool LoadText(std::string_view text, const std::filesystem::path& file);

    ScriptResult Run(ScriptContext& context);

    // What went wrong, with file and line; empty after a passing run.
    const std::string& Message() const { return _message; }
    std::size_t LineCount() const { return _steps.size(); }

private:
    struct Step {
        ScriptLine line;
        ScriptAction action;
    };

    const ScriptCommandTable& _commands;
    std::filesystem::path _file;
    std::vector<Step> _steps;
    std::string _message;
};

}  // namespace engine
