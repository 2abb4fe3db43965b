/*
 * Turns a JSON document of placements and named profiles into one checked NetworkBProfile, or into
 * a message naming the place and the problem. Parsing comes first, then the document's outer
 * shape, then the placements, which all profiles share, and last the fields of the chosen profile.
 * Fields left out keep the values the profile started with. The helpers return an empty string for
 * success, and the first error ends the reading, so a half-filled profile is never returned.
 */
#include "sdk/network_b/NetworkBProfile.h"

#include "engine/platform/JsonFile.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <set>

namespace sdk::network_b {
namespace {

using Json = nlohmann::json;

// Upper bound of every duration, latency and refresh field; a larger value is refused, not
// clamped.
constexpr double kLongestWait = 600.0;

// Reads one object's fields, each at most once, and reports the first
// problem with the file, the place and the field in it.
class FieldReader {
public:
    // The object is held by reference, so the document must stay alive as long as the reader; the
    // place is kept only to begin error messages.
    FieldReader(const Json& object, std::string place) : _object(object), _place(std::move(place)) {}

    // An absent field is a success that leaves `out` as it was, which is how defaults survive; the
    // other readers do the same. Both bounds are allowed values, and `out` is written only after
    // every check has passed.
    bool Number(std::string_view key, double low, double high, double& out)
    {
        const Json* value = Find(key);
        if (value == nullptr) {
            return true;
        }
        if (!value->is_number()) {
            return Fail(key, fmt::format("a number from {} to {}", low, high), *value);
        }
        const double number = value->get<double>();
        // Finiteness needs its own test, because both comparisons are false for NaN and would let
        // it through.
        if (!std::isfinite(number) || number < low || number > high) {
            return Fail(key, fmt::format("a number from {} to {}", low, high), *value);
        }
        out = number;
        return true;
    }

    bool Flag(std::string_view key, bool& out)
    {
        const Json* value = Find(key);
        if (value == nullptr) {
            return true;
        }
        if (!value->is_boolean()) {
            return Fail(key, "true or false", *value);
        }
        out = value->get<bool>();
        return true;
    }

    bool Seed(std::string_view key, std::uint32_t& out)
    {
        const Json* value = Find(key);
        if (value == nullptr) {
            return true;
        }
        // The range is checked in a wider type before narrowing, so 4294967296 is refused and does
        // not wrap to 0. A number written as 1.0 is refused too, as JSON reads it as a
        // floating-point value.
        if (!value->is_number_integer() || value->get<long long>() < 0 ||
            value->get<long long>() > std::numeric_limits<std::uint32_t>::max()) {
            return Fail(key, "a whole number from 0 to 4294967295", *value);
        }
        out = static_cast<std::uint32_t>(value->get<long long>());
        return true;
    }

    bool Text(std::string_view key, std::string& out)
    {
        const Json* value = Find(key);
        if (value == nullptr) {
            return true;
        }
        if (!value->is_string()) {
            return Fail(key, "a text", *value);
        }
        out = value->get<std::string>();
        return true;
    }

    // Fails on any field that no read asked for.
    bool NoOthers()
    {
        for (const auto& [key, value] : _object.items()) {
            // Call this after all the reads: a field that has not been looked up yet counts as
            // unknown.
            if (!_seen.contains(key)) {
                _error = fmt::format("{}: unknown field \"{}\"", _place, key);
                return false;
            }
        }
        return true;
    }

    const std::string& Error() const { return _error; }

private:
    const Json* Find(std::string_view key)
    {
        // The key is noted even when the field is absent, so this set means "known to the reader",
        // not "present in the file".
        _seen.emplace(key);
        const auto it = _object.find(key);
        return it == _object.end() ? nullptr : &*it;
    }

    bool Fail(std::string_view key, std::string_view expected, const Json& value)
    {
        _error = fmt::format("{}: field \"{}\" must be {}, not {}", _place, key, expected, engine::JsonExcerpt(value));
        return false;
    }

    const Json& _object;
    std::string _place;
    std::set<std::string, std::less<>> _seen;
    std::string _error;
};

std::string ReadPlacements(const Json& placements, std::string_view label,
                           std::map<std::string, PlacementSettings, std::less<>>& out)
{
    if (!placements.is_object() || placements.empty()) {
        return fmt::format("{}: \"placements\" must be an object with at least one placement", label);
    }
    // The file's placements replace those already in the map and are not merged with them: a file
    // that lists one placement leaves exactly one.
    out.clear();
    for (const auto& [id, entry] : placements.items()) {
        const std::string place = fmt::format("{}: placement \"{}\"", label, id);
        if (id.empty()) {
            return fmt::format("{}: a placement has an empty name", label);
        }
        if (!entry.is_object()) {
            return place + " must be an object";
        }
        FieldReader reader(entry, place);
        PlacementSettings settings;
        std::string kind = "video";
        // A negative number stands for "not given". A skipAfter of 0 is therefore stored as 0,
        // while -1, or no field at all, leaves the setting untouched.
        double skipAfter = -1.0;
        // The chain stops at the first failure, so the reader's error is about that field;
        // NoOthers stands last because it needs the other reads done.
        if (!reader.Text("kind", kind) || !reader.Number("duration", 0.5, kLongestWait, settings.duration) ||
            !reader.Number("skipAfter", -1.0, kLongestWait, skipAfter) || !reader.NoOthers()) {
            return reader.Error();
        }
        if (kind == "video") {
            settings.kind = PlacementKind::Video;
        } else if (kind == "banner") {
            settings.kind = PlacementKind::Banner;
        } else {
            return fmt::format("{}: field \"kind\" must be \"video\" or \"banner\", not \"{}\"", place, kind);
        }
        if (skipAfter >= 0.0) {
            settings.skipAfter = skipAfter;
        }
        out.emplace(id, settings);
    }
    return {};
}

std::string ReadProfile(const Json& entry, const std::string& place, NetworkBProfile& profile)
{
    if (!entry.is_object()) {
        return place + " must be an object";
    }
    FieldReader reader(entry, place);
    // Values go straight into the profile as they are read, so after a failure it may be partly
    // changed and the caller must discard it.
    const bool isRead = reader.Seed("seed", profile.seed) && reader.Flag("offline", profile.isOffline) &&
                        reader.Number("initLatency", 0.0, kLongestWait, profile.initLatency) &&
                        reader.Number("loadLatency", 0.0, kLongestWait, profile.loadLatency) &&
                        reader.Number("showLatency", 0.0, kLongestWait, profile.showLatency) &&
                        reader.Number("initFailure", 0.0, 1.0, profile.initFailure) &&
                        reader.Number("noFill", 0.0, 1.0, profile.noFill) &&
                        reader.Number("loadFailure", 0.0, 1.0, profile.loadFailure) &&
                        reader.Number("showFailure", 0.0, 1.0, profile.showFailure) &&
                        reader.Number("bannerRefresh", 0.0, kLongestWait, profile.bannerRefresh) &&
                        reader.Flag("autoClose", profile.isAutoClose) &&
                        reader.Number("skipChance", 0.0, 1.0, profile.skipChance) && reader.NoOthers();
    if (!isRead) {
        return reader.Error();
    }
    // The range check above accepts everything from 0 to 600, so the gap between 0 and 1 is closed
    // here: 0 and 1 pass, 0.5 is refused.
    if (profile.bannerRefresh > 0.0 && profile.bannerRefresh < 1.0) {
        return fmt::format("{}: field \"bannerRefresh\" must be 0 (never) or at least 1 second, not {}", place,
                           profile.bannerRefresh);
    }
    return {};
}

// Checks the document's shape; on success `profiles` is the profiles object.
std::string CheckDocument(const Json& document, std::string_view label, const Json*& profiles)
{
    if (!document.is_object()) {
        return fmt::format("{}: the file must hold an object with \"placements\" and \"profiles\"", label);
    }
    for (const auto& [key, value] : document.items()) {
        if (key != "placements" && key != "profiles") {
            return fmt::format("{}: unknown field \"{}\"", label, key);
        }
    }
    const auto it = document.find("profiles");
    // Only "profiles" is required here. Without "placements" the document still passes, and
    // ProfileFromDocument keeps the placements the profile began with.
    if (it == document.end() || !it->is_object() || it->empty()) {
        return fmt::format("{}: \"profiles\" must be an object with at least one profile", label);
    }
    // This points into the document and is valid only while the document lives.
    profiles = &*it;
    return {};
}

}  // namespace

// Each entry gives the kind, the duration and the skip time: the interstitial runs 5 seconds with
// a skip time of 2, and the rewarded video runs 8 with none.
std::map<std::string, PlacementSettings, std::less<>> NetworkBProfile::DefaultPlacements()
{
    return {
        {"Banner_Android", {PlacementKind::Banner, 0.0, std::nullopt}},
        {"Interstitial_Android", {PlacementKind::Video, 5.0, 2.0}},
        {"Rewarded_Android", {PlacementKind::Video, 8.0, std::nullopt}},
    };
}

namespace {

NetworkBProfileResult ProfileFromDocument(const Json& document, std::string_view label, std::string_view name)
{
    const Json* profiles = nullptr;
    if (std::string error = CheckDocument(document, label, profiles); !error.empty()) {
        return {std::nullopt, error};
    }
    NetworkBProfile profile;
    profile.name = std::string(name);
    // Placements are read before the profile is looked up, so a mistake in them is reported
    // whichever profile was asked for.
    if (const auto placements = document.find("placements"); placements != document.end()) {
        if (std::string error = ReadPlacements(*placements, label, profile.placements); !error.empty()) {
            return {std::nullopt, error};
        }
    }
    const auto entry = profiles->find(name);
    if (entry == profiles->end()) {
        std::string known;
        // Lists the names the file does have, so that a mistyped one is easy to correct; with
        // "fast" and "slow" the text reads "fast, slow".
        for (const auto& [key, value] : profiles->items()) {
            known += known.empty() ? key : ", " + key;
        }
        return {std::nullopt, fmt::format("{}: no profile \"{}\" (the file has: {})", label, name, known)};
    }
    // Only the chosen profile's fields are checked; a mistake inside another profile goes
    // unreported until that one is asked for.
    if (std::string error = ReadProfile(*entry, fmt::format("{}: profile \"{}\"", label, name), profile);
        !error.empty()) {
        return {std::nullopt, error};
    }
    return {std::move(profile), {}};
}

}  // namespace

// Takes the JSON as text, and `label` stands in messages where ReadNetworkBProfile puts the file's
// path; from there both follow the same steps.
NetworkBProfileResult ParseNetworkBProfile(std::string_view text, std::string_view label, std::string_view name)
{
    engine::JsonFileResult parsed = engine::ParseJsonText(text, label);
    if (!parsed.value) {
        return {std::nullopt, parsed.error};
    }
    return ProfileFromDocument(*parsed.value, label, name);
}

NetworkBProfileResult ReadNetworkBProfile(const std::filesystem::path& file, std::string_view name)
{
    engine::JsonFileResult read = engine::ReadJsonFile(file, file.string());
    if (!read.value) {
        return {std::nullopt, read.error};
    }
    return ProfileFromDocument(*read.value, file.string(), name);
}

// `error` is overwritten on every call and is empty on success, so test it and not the list. The
// profiles' own fields are not checked, so a listed name may still fail in ReadNetworkBProfile.
std::vector<std::string> ListNetworkBProfiles(const std::filesystem::path& file, std::string& error)
{
    engine::JsonFileResult read = engine::ReadJsonFile(file, file.string());
    if (!read.value) {
        error = read.error;
        return {};
    }
    const Json* profiles = nullptr;
    error = CheckDocument(*read.value, file.string(), profiles);
    if (!error.empty()) {
        return {};
    }
    std::vector<std::string> names;
    // The JSON library keeps an object's keys sorted, so the names come out in that order and not
    // in the file's.
    for (const auto& [key, value] : profiles->items()) {
        names.push_back(key);
    }
    return names;
}

}  // namespace sdk::network_b
