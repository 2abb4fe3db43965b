/*
 * Fetches the ad settings from the current resource cache and hands them out only once their
 * values pass the checks. Load finds the asset by path and type, then calls Check, which tests the
 * cool-down and the presence of two network assets before CheckKeys looks at the identifiers and
 * the pool size. The first problem found ends the run and comes back as text, with the settings
 * pointer left null.
 */
#include "app/ads/GeneralAdSettings.h"

#include "engine/core/FieldVisitor.h"
#include "engine/data/ResourceCache.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>

namespace app::ads {
namespace {

// The longest cool-down the settings accept: an hour.
constexpr float kMaxCoolDown = 3600.0f;
constexpr std::int32_t kMaxNativePoolSize = 32;

// "neta-pub-<16 digits>/<10 digits>": the shape of an identifier.
bool IsIdentifierShape(std::string_view id)
{
    constexpr std::string_view prefix = "neta-pub-";
    if (!id.starts_with(prefix)) {
        return false;
    }
    id.remove_prefix(prefix.size());
    const auto slash = id.find('/');
    if (slash == std::string_view::npos) {
        return false;
    }
    // The length is compared first, so an empty part fails before the loop could accept it for
    // having no wrong character.
    auto allDigits = [](std::string_view text, std::size_t length) {
        if (text.size() != length) {
            return false;
        }
        for (char c : text) {
            // The cast is needed because std::isdigit is undefined for negative values, which a
            // plain char may hold for bytes outside ASCII.
            if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
                return false;
            }
        }
        return true;
    };
    // With the prefix gone, "1234567890123456/1234567890" has its slash at index 16, which leaves
    // parts of 16 and 10 digits. A second slash would fall into the second part and fail there as
    // a non-digit.
    return allDigits(id.substr(0, slash), 16) && allDigits(id.substr(slash + 1), 10);
}

std::string CheckKeys(const NetworkAParameters& networkA)
{
    const NetworkAKeys& keys = networkA.Keys();
    const std::pair<std::string_view, const std::string*> fields[] = {
        {"AppOpenAdId", &keys.AppOpenAdId},
        {"BannerAdId", &keys.BannerAdId},
        {"InterstitialAdId", &keys.InterstitialAdId},
        {"RewardedAdId", &keys.RewardedAdId},
        {"NativeAdId", &keys.NativeAdId},
    };
    for (const auto& [name, value] : fields) {
        // Empty switches the format off, which is allowed.
        if (!value->empty() && !IsIdentifierShape(*value)) {
            return fmt::format("{}: Keys.{} \"{}\" is not an ad-unit identifier (neta-pub-<16 digits>/<10 digits>)",
                               networkA.ResourcePath(), name, *value);
        }
    }
    // Both ends are accepted: 0 and 32 pass, -1 and 33 do not.
    if (networkA.NativePoolSize() < 0 || networkA.NativePoolSize() > kMaxNativePoolSize) {
        return fmt::format("{}: NativePoolSize {} is outside 0 to {}", networkA.ResourcePath(),
                           networkA.NativePoolSize(), kMaxNativePoolSize);
    }
    return {};
}

}  // namespace

void GeneralAdSettings::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("IsTestAds", _isTestAds);
    visitor.Field("IsChildDirected", _isChildDirected);
    visitor.Field("AdCoolDown", _adCoolDown);
    visitor.Field("NetworkCSettings", _networkCSettings);
    visitor.Field("NetworkASettings", _networkASettings);
    visitor.Field("VideoAdsSettings", _videoAdsSettings);
}

std::string GeneralAdSettings::Check() const
{
    const std::string& file = ResourcePath();
    // NaN makes both comparisons false, so only the isfinite test catches it. Exactly 0 and
    // exactly 3600 pass.
    if (!std::isfinite(_adCoolDown) || _adCoolDown < 0.0f || _adCoolDown > kMaxCoolDown) {
        return fmt::format("{}: AdCoolDown {} is not a number of seconds between 0 and {}", file, _adCoolDown,
                           kMaxCoolDown);
    }
    // Null has to be ruled out before the last line, where CheckKeys receives the dereferenced
    // pointer.
    if (_networkASettings == nullptr) {
        return fmt::format("{}: NetworkASettings is missing", file);
    }
    if (_videoAdsSettings == nullptr) {
        return fmt::format("{}: VideoAdsSettings is missing", file);
    }
    return CheckKeys(*_networkASettings);
}

GeneralAdSettings::LoadResult GeneralAdSettings::Load(std::string_view path)
{
    LoadResult result;
    engine::ResourceCache* cache = engine::ResourceCache::Current();
    if (cache == nullptr) {
        result.error = fmt::format("{}: no resources to load the ad settings from", path);
        return result;
    }
    std::string error;
    auto asset = cache->FindAsset(
        path, [](const engine::Asset* a) { return dynamic_cast<const GeneralAdSettings*>(a) != nullptr; },
        "GeneralAdSettings", error);
    if (asset == nullptr) {
        result.error = fmt::format("{}: cannot load the ad settings: {}", path, error);
        return result;
    }
    // The static cast relies on the predicate above, which accepts nothing but a
    // GeneralAdSettings.
    auto settings = std::static_pointer_cast<GeneralAdSettings>(asset);
    if (std::string problem = settings->Check(); !problem.empty()) {
        result.error = std::move(problem);
        return result;
    }
    // Set only after Check has passed, so a result carries either settings or an error, not both.
    result.settings = std::move(settings);
    return result;
}

}  // namespace app::ads
