/*
 * Loading splits a script and has the command table prepare an action for each line, and a run
 * then calls those actions in order until one ends it. Loading and running share the prepared
 * steps and one message, which both clear at their start. A run goes through whatever steps are
 * held, so it belongs after a load that returned true.
 */
#include "engine/host/ScriptRunner.h"

#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"

#include <fmt/format.h>

#include <optional>
#include <string>

namespace engine {
namespace {

// Far more than any scenario needs; a bigger file is not a script.
constexpr std::uintmax_t kMaxScriptBytes = 4 * 1024 * 1024;

}  // namespace

// Only a reference to the table is kept, so the table has to outlive the runner.
ScriptRunner::ScriptRunner(const ScriptCommandTable& commands) : _commands(commands) {}

bool ScriptRunner::LoadFile(const std::filesystem::path& file)
{
    std::error_code ec;
    // The error_code overload does not throw. A missing file gives false here and gets its reason
    // from the read below.
    if (std::filesystem::is_directory(file, ec)) {
        _message = fmt::format("{}: is a folder, not a script", file.string());
        return false;
    }
    std::string why;
    const std::optional<std::string> text = FileSystem::ReadRegularFile(file, kMaxScriptBytes, why);
    if (!text) {
        _message = fmt::format("{}: cannot read the script ({})", file.string(), why);
        return false;
    }
    return LoadText(*text, file);
}

bool ScriptRunner::LoadText(std::string_view text, const std::filesystem::path& file)
{
    _file = file;
    _steps.clear();
    _message.clear();
    auto source = SplitScript(text, file, _message);
    if (!source) {
        return false;
    }
    for (ScriptLine& line : source->lines) {
        const ScriptCommand* command = _commands.Find(line.command);
        if (command == nullptr) {
            _message = fmt::format("{}:{}: unknown command '{}'", file.string(), line.number, line.command);
            return false;
        }
        std::string error;
        // The words are checked here, while nothing has run yet. A command that sets no error text
        // is reported as "bad arguments" with its usage.
        auto action = command->prepare(line.args, error);
        if (!action) {
            _message = fmt::format("{}:{}: {}: {} (usage: {})", file.string(), line.number, line.command,
                                   error.empty() ? "bad arguments" : error, command->usage);
            return false;
        }
        _steps.push_back({std::move(line), std::move(*action)});
    }
    if (_steps.empty()) {
        // A run that does nothing and passes would hide a wrong file name.
        _message = fmt::format("{}: the script has no commands", file.string());
        return false;
    }
    return true;
}

ScriptResult ScriptRunner::Run(ScriptContext& context)
{
    _message.clear();
    for (const Step& step : _steps) {
        ScriptOutcome outcome;
        try {
            // An exception derived from std::exception becomes a failure of this line, so the
            // message still names file and line.
            outcome = step.action(context);
        } catch (const std::exception& error) {
            outcome = ScriptOutcome::Fail(fmt::format("the command threw {}", error.what()));
        }
        switch (outcome.status) {
        case ScriptStatus::Continue:
            continue;
        case ScriptStatus::Quit:
            return ScriptResult::Passed;
        // A closed host ends the run like `quit`: it passes, the remaining steps are skipped, and
        // only the log tells of it.
        case ScriptStatus::Closed:
            Log::InfoFormat("{}:{}: the host closed; the script stops here", _file.string(), step.line.number);
            return ScriptResult::Passed;
        case ScriptStatus::Failed:
            _message = fmt::format("{}:{}: {}: {}", _file.string(), step.line.number, step.line.text, outcome.message);
            return ScriptResult::Failed;
        }
    }
    return ScriptResult::Passed;
}

}  // namespace engine
