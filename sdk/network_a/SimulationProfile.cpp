/*
 * Turns JSON into checked simulation profiles and finds one of them by name. A lookup loads the
 * whole file, and each profile starts from its built-in defaults, which the fields present in the
 * JSON replace. One bad field rejects the file as a whole: the error text goes up through each
 * result struct and no profiles come with it, so callers test `error` first.
 */
#include "sdk/network_a/SimulationProfile.h"

#include "engine/platform/JsonFile.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace sdk::network_a {
namespace {

using nlohmann::json;

// Reads optional fields of one profile, keeping the first error.
class ProfileReader {
public:
    ProfileReader(const json& object, std::string label) : _object(object), _label(std::move(label)) {}

    // The limit is a day unless the caller passes a smaller one; both ends of the range are
    // allowed.
    void Seconds(const char* key, double& value, double max = 24.0 * 3600.0) { Number(key, value, 0.0, max); }
    void Chance(const char* key, double& value) { Number(key, value, 0.0, 1.0); }
    void Weight(const char* key, double& value) { Number(key, value, 0.0, 1e6); }
    void Flag(const char* key, bool& value)
    {
        // A missing field is no error and leaves `value` at its default. A field that is present
        // but null fails the type check.
        const json* field = Find(key);
        if (field == nullptr) {
            return;
        }
        if (!field->is_boolean()) {
            Fail(key, "wants true or false");
            return;
        }
        value = field->get<bool>();
    }
    void Seed(const char* key, std::uint32_t& value)
    {
        const json* field = Find(key);
        if (field == nullptr) {
            return;
        }
        // nlohmann stores -1 as signed and 5.0 as a float, so both are refused here. The value is
        // read as 64 bits before the comparison, so 4294967296 is an error and does not wrap to 0.
        if (!field->is_number_unsigned() || field->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
            Fail(key, "wants a whole number from 0 to 4294967295");
            return;
        }
        value = static_cast<std::uint32_t>(field->get<std::uint64_t>());
    }
    // Turns a misspelt key into an error; otherwise the field it was meant for would quietly keep
    // its default.
    void CheckKnown(std::initializer_list<const char*> keys)
    {
        for (const auto& [key, unused] : _object.items()) {
            bool known = false;
            for (const char* k : keys) {
                known = known || key == k;
            }
            if (!known) {
                Fail(key.c_str(), "is not a field of a profile");
            }
        }
    }
    const std::string& Error() const { return _error; }
    void Fail(const char* key, std::string_view what)
    {
        // Only the first failure is kept, so a caller can read all the fields in a row and look at
        // Error once at the end. With the label "a.json: profiles.slow" a message reads "a.json:
        // profiles.slow.initSeconds wants a number".
        if (_error.empty()) {
            _error = fmt::format("{}.{} {}", _label, key, what);
        }
    }

private:
    const json* Find(const char* key) const
    {
        auto it = _object.find(key);
        return it == _object.end() ? nullptr : &*it;
    }
    void Number(const char* key, double& value, double min, double max)
    {
        const json* field = Find(key);
        if (field == nullptr) {
            return;
        }
        if (!field->is_number()) {
            Fail(key, "wants a number");
            return;
        }
        const double number = field->get<double>();
        // The finite check is needed for NaN, which is neither below `min` nor above `max`.
        if (!std::isfinite(number) || number < min || number > max) {
            Fail(key, fmt::format("is {}, outside {} to {}", number, min, max));
            return;
        }
        value = number;
    }

    // Held by reference: the JSON object has to outlive the reader.
    const json& _object;
    std::string _label;
    std::string _error;
};

// Returns an empty string on success. After an error `profile` may be partly filled, and the
// caller throws it away.
std::string ReadProfile(const json& object, const std::string& label, SimulationProfile& profile)
{
    if (!object.is_object()) {
        return fmt::format("{} wants an object of fields", label);
    }
    ProfileReader reader(object, label);
    // A field added below has to be listed here too, or every profile that uses it is refused.
    reader.CheckKnown({"seed", "initSeconds", "loadMinSeconds", "loadMaxSeconds", "fillWeight", "noFillWeight",
                       "networkErrorWeight", "internalErrorWeight", "invalidRequestWeight", "showFailureChance",
                       "closeAfterSeconds", "rewardAfterSeconds", "bannerRefreshSeconds", "expirySeconds",
                       "appOpenExpirySeconds", "isConsentRequired", "isConsentUpdateFailing", "isConsentFormFailing",
                       "consentSeconds"});
    reader.Seed("seed", profile.seed);
    reader.Seconds("initSeconds", profile.initSeconds, 600.0);
    reader.Seconds("loadMinSeconds", profile.loadMinSeconds, 600.0);
    reader.Seconds("loadMaxSeconds", profile.loadMaxSeconds, 600.0);
    reader.Weight("fillWeight", profile.fillWeight);
    reader.Weight("noFillWeight", profile.noFillWeight);
    reader.Weight("networkErrorWeight", profile.networkErrorWeight);
    reader.Weight("internalErrorWeight", profile.internalErrorWeight);
    reader.Weight("invalidRequestWeight", profile.invalidRequestWeight);
    reader.Chance("showFailureChance", profile.showFailureChance);
    reader.Seconds("closeAfterSeconds", profile.closeAfterSeconds, 600.0);
    reader.Seconds("rewardAfterSeconds", profile.rewardAfterSeconds, 600.0);
    reader.Seconds("bannerRefreshSeconds", profile.bannerRefreshSeconds);
    reader.Seconds("expirySeconds", profile.expirySeconds);
    reader.Seconds("appOpenExpirySeconds", profile.appOpenExpirySeconds);
    reader.Flag("isConsentRequired", profile.isConsentRequired);
    reader.Flag("isConsentUpdateFailing", profile.isConsentUpdateFailing);
    reader.Flag("isConsentFormFailing", profile.isConsentFormFailing);
    reader.Seconds("consentSeconds", profile.consentSeconds, 600.0);
    // The checks from here on look at the final values, defaults included, so a profile that sets
    // only loadMinSeconds still fails if that exceeds the default maximum.
    if (reader.Error().empty() && profile.loadMaxSeconds < profile.loadMinSeconds) {
        reader.Fail("loadMaxSeconds", "is less than loadMinSeconds");
    }
    // The weights need not add up to 1, but at least one has to be above 0.
    const double total = profile.fillWeight + profile.noFillWeight + profile.networkErrorWeight +
                         profile.internalErrorWeight + profile.invalidRequestWeight;
    if (reader.Error().empty() && !(total > 0.0)) {
        // The key starts the sentence, so the message ends in "fillWeight and the other weights
        // are all 0".
        reader.Fail("fillWeight", "and the other weights are all 0");
    }
    // Seconds accepts 0, so the lower limit for the refresh needs a check of its own.
    if (reader.Error().empty() && profile.bannerRefreshSeconds < 1.0) {
        reader.Fail("bannerRefreshSeconds", "is less than a second");
    }
    return reader.Error();
}

}  // namespace

ProfileLoad ParseSimulationProfiles(std::string_view text, std::string_view label)
{
    ProfileLoad result;
    auto parsed = engine::ParseJsonText(text, label);
    if (!parsed.value) {
        result.error = parsed.error;
        return result;
    }
    const json& document = *parsed.value;
    // The order matters: on a const json, operator[] with a key that is absent is undefined
    // behaviour, so `contains` has to come first. An empty "profiles" object passes and gives an
    // empty list without an error.
    if (!document.is_object() || !document.contains("profiles") || !document["profiles"].is_object()) {
        result.error = fmt::format("{}: wants an object with \"profiles\", an object of named profiles", label);
        return result;
    }
    for (const auto& [name, object] : document["profiles"].items()) {
        SimulationProfile profile;
        profile.name = name;
        std::string error = ReadProfile(object, fmt::format("{}: profiles.{}", label, name), profile);
        if (!error.empty()) {
            // Drops the profiles already read, so an error never comes with half a list.
            result.profiles.clear();
            result.error = std::move(error);
            return result;
        }
        result.profiles.push_back(std::move(profile));
    }
    return result;
}

ProfileLoad LoadSimulationProfiles(const std::filesystem::path& file)
{
    const std::string label = file.string();
    auto read = engine::ReadJsonFile(file, label);
    if (!read.value) {
        return {{}, read.error};
    }
    // The parsed value is written out as text again so that files and plain text go through the
    // same checks. The label keeps the file's path in the messages.
    return ParseSimulationProfiles(read.value->dump(), label);
}

// The name has to match exactly, including case. When nothing matches, the error lists the names
// that exist, such as "normal, slow", and `profile` keeps its defaults.
ProfileLookup FindSimulationProfile(const std::filesystem::path& file, std::string_view name)
{
    ProfileLookup lookup;
    ProfileLoad load = LoadSimulationProfiles(file);
    if (!load.error.empty()) {
        lookup.error = std::move(load.error);
        return lookup;
    }
    std::string names;
    for (const SimulationProfile& profile : load.profiles) {
        if (profile.name == name) {
            lookup.profile = profile;
            return lookup;
        }
        names += (names.empty() ? "" : ", ") + profile.name;
    }
    lookup.error = fmt::format("{}: no ad simulation profile \"{}\" (there are: {})", file.string(), name, names);
    return lookup;
}

}  // namespace sdk::network_a
