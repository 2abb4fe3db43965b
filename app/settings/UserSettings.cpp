/*
 * Keeps the user's choices in memory, backed by a JSON file, and passes them on to the engine.
 * Getters and setters reach the stored values through Values(), which loads the file when the path
 * differs from the one last loaded. A setter changes the value, saves, then calls Changed(), which
 * updates text scale and motion before it tells subscribers. Run overrides sit beside the stored
 * values and are consulted first, so they never reach the file.
 */
#include "app/settings/UserSettings.h"

#include "engine/core/CoreContext.h"
#include "engine/core/Log.h"
#include "engine/host/HostOptions.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/JsonFile.h"
#include "engine/platform/Paths.h"
#include "engine/ui/MotionPreference.h"
#include "engine/ui/TextScale.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <system_error>

namespace app::settings {
namespace {

// Bigger files are not ours; they are not read into memory.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

constexpr const char* kTextSize = "textSizePercent";
constexpr const char* kReducedMotion = "reducedMotion";
constexpr const char* kPersonalisedAds = "personalisedAds";

// A missing key keeps the default silently; a value of another type is logged and also keeps it.
// `field` must therefore hold its default on entry.
void ReadBool(const nlohmann::json& object, const char* key, bool& field, const std::filesystem::path& file)
{
    const auto found = object.find(key);
    if (found == object.end()) {
        return;
    }
    if (!found->is_boolean()) {
        engine::Log::ErrorFormat("{}: \"{}\" should be true or false; using the default", file.string(), key);
        return;
    }
    field = found->get<bool>();
}

}  // namespace

UserSettings& UserSettings::Current()
{
    static UserSettings settings;
    return settings;
}

std::filesystem::path UserSettings::FilePath()
{
    return engine::Paths::PersistentDataPath() / FileName;
}

bool UserSettings::IsTextSize(int percent)
{
    return std::find(TextSizes.begin(), TextSizes.end(), percent) != TextSizes.end();
}

UserSettings::Stored& UserSettings::Values()
{
    const std::filesystem::path file = FilePath();
    if (_loadedFrom && *_loadedFrom == file) {
        return _stored;
    }
    // Recorded before reading, so a missing or broken file is tried once and not again on each
    // getter call.
    _loadedFrom = file;
    _stored = {};
    std::error_code ec;
    // With no data folder the defaults serve for now. Once the folder is set, FilePath() differs
    // from `_loadedFrom` and the next call reads the file.
    if (engine::Paths::PersistentDataPath().empty()) {
        return _stored;
    }
    // What an interrupted write left beside the file is not ours to keep.
    engine::RemoveAtomicLeftover(file);
    if (!std::filesystem::exists(file, ec)) {
        return _stored;
    }
    engine::JsonLimits limits;
    limits.maxBytes = kMaxFileBytes;
    limits.maxDepth = 4;
    const engine::JsonFileResult read = engine::ReadJsonFile(file, file.string(), limits);
    if (!read.value) {
        engine::Log::ErrorFormat("{}; using the default settings", read.error);
        return _stored;
    }
    if (!read.value->is_object()) {
        engine::Log::ErrorFormat("{}: expected a JSON object of settings; using the default settings", file.string());
        return _stored;
    }
    const nlohmann::json& object = *read.value;
    if (const auto found = object.find(kTextSize); found != object.end()) {
        // The type is tested before the conversion: the string "130" or the number 130.0 is
        // refused, as is 150, which is not in TextSizes.
        if (found->is_number_integer() && IsTextSize(found->get<int>())) {
            _stored.textSizePercent = found->get<int>();
        } else {
            engine::Log::ErrorFormat("{}: \"{}\" should be one of 100, 130, 160, 200; using 100", file.string(),
                                     kTextSize);
        }
    }
    ReadBool(object, kReducedMotion, _stored.isReducedMotion, file);
    ReadBool(object, kPersonalisedAds, _stored.isPersonalisedAds, file);
    return _stored;
}

void UserSettings::Save()
{
    if (engine::Paths::PersistentDataPath().empty()) {
        engine::Log::Error("settings are not saved: the data folder is not set");
        return;
    }
    const Stored& values = Values();
    nlohmann::json object = nlohmann::json::object();
    object[kTextSize] = values.textSizePercent;
    object[kReducedMotion] = values.isReducedMotion;
    object[kPersonalisedAds] = values.isPersonalisedAds;
    std::string error;
    if (!engine::WriteFileAtomically(FilePath(), object.dump(2) + "\n", error)) {
        engine::Log::ErrorFormat("{}: cannot save the settings ({})", FilePath().string(), error);
    }
}

void UserSettings::ApplyTextScale()
{
    const std::uint64_t before = engine::TextScale::Generation();
    engine::TextScale::SetFactor(static_cast<float>(TextSizePercent()) / 100.0f);
    engine::Scene* scene = engine::CoreContext::ActiveScene();
    // Labels are refitted only if SetFactor moved the generation on, so a change of another
    // setting does not cost a pass over the scene.
    if (engine::TextScale::Generation() != before && scene != nullptr) {
        engine::TextScale::RefitLabels(*scene);
    }
}

void UserSettings::Changed()
{
    // The engine's state comes first, so that subscribers who measure or draw in OnChanged already
    // see the new scale and motion.
    ApplyTextScale();
    engine::MotionPreference::SetReduced(IsReducedMotion());
    OnChanged.Invoke();
}

void UserSettings::UseHostOptions(const engine::HostOptions& options)
{
    // Must come before the overrides: SetRunOverrides calls Changed(), which reads the values and
    // would otherwise load the file.
    if (!options.script.empty()) {
        StartFromDefaults();
    }
    // An absent flag becomes no override rather than `false`, which would hide a stored choice of
    // reduced motion.
    SetRunOverrides(options.textScalePercent,
                    options.isReducedMotion ? std::optional<bool>(true) : std::optional<bool>());
}

void UserSettings::StartFromDefaults()
{
    // Marking the path as loaded makes Values() return the defaults without opening the file.
    _loadedFrom = FilePath();
    _stored = {};
}

int UserSettings::TextSizePercent()
{
    return _textSizeOverride.value_or(Values().textSizePercent);
}

bool UserSettings::IsReducedMotion()
{
    return _reducedMotionOverride.value_or(Values().isReducedMotion);
}

bool UserSettings::IsPersonalisedAds()
{
    return Values().isPersonalisedAds;
}

void UserSettings::SetTextSizePercent(int percent)
{
    if (!IsTextSize(percent)) {
        engine::Log::ErrorFormat("text size {} % is not offered; the sizes are 100, 130, 160 and 200 %", percent);
        return;
    }
    // Values() loads the file first if needed, so the save below writes the other choices back
    // unchanged.
    Values().textSizePercent = percent;
    _textSizeOverride.reset();
    Save();
    Changed();
}

void UserSettings::CycleTextSize()
{
    const int now = TextSizePercent();
    const auto at = std::find(TextSizes.begin(), TextSizes.end(), now);
    // 130 leads to 160 and 200 wraps to 100. A size from an override that is not in the list, such
    // as 150, also goes to 100.
    const auto next = at == TextSizes.end() || at + 1 == TextSizes.end() ? TextSizes.begin() : at + 1;
    SetTextSizePercent(*next);
}

void UserSettings::SetReducedMotion(bool value)
{
    Values().isReducedMotion = value;
    _reducedMotionOverride.reset();
    Save();
    Changed();
}

void UserSettings::SetPersonalisedAds(bool value)
{
    Values().isPersonalisedAds = value;
    Save();
    Changed();
}

void UserSettings::SetRunOverrides(std::optional<int> textSizePercent, std::optional<bool> isReducedMotion)
{
    _textSizeOverride = textSizePercent;
    _reducedMotionOverride = isReducedMotion;
    Changed();
}

void UserSettings::Reload()
{
    // The next Values() call, made by ApplyTextScale() below, reads the file again. OnChanged is
    // not raised here.
    _loadedFrom.reset();
    _textSizeOverride.reset();
    _reducedMotionOverride.reset();
    // What the engine shows follows what a new start would read.
    ApplyTextScale();
    engine::MotionPreference::SetReduced(IsReducedMotion());
}

}  // namespace app::settings
