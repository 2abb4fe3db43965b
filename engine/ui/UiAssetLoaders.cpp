/*
 * Turns a PNG into a texture or a configured sprite. The registered path is LoadSpriteFile: it
 * decodes the picture, wraps it in a sprite, then applies the optional settings file beside it.
 * Each step reports failure through its result and the shared error string, and any failure yields
 * null, so a sprite with half its settings applied is never returned. LoadTextureFile stops after
 * decoding.
 */
#include "engine/ui/UiAssetLoaders.h"

#include "engine/data/Resources.h"
#include "engine/platform/JsonFile.h"
#include "engine/ui/ImageDecoder.h"
#include "engine/ui/Sprite.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

namespace engine {
namespace {

std::shared_ptr<Texture2D> DecodeTexture(const std::filesystem::path& file, std::string& error)
{
    std::shared_ptr<Texture2D> texture = ImageDecoder::Current().Decode(file, error);
    // A picture that decodes to zero width or height counts as a failure, so callers need only
    // test for null.
    if (texture != nullptr && texture->IsEmpty()) {
        error = "the image has no pixels";
        return nullptr;
    }
    return texture;
}

// A JSON number as a finite float, or none when it does not fit one.
std::optional<float> AsFloat(const nlohmann::json& value)
{
    // Read as a double first, so that a value such as 1e39, beyond the float range, can be refused
    // before the narrowing cast, which would be undefined for it.
    const double raw = value.get<double>();
    if (!std::isfinite(raw) || std::fabs(raw) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return static_cast<float>(raw);
}

// Reads a number array of exactly `count` numbers at `key`.
bool ReadNumbers(const nlohmann::json& document, const char* key, std::size_t count, float* out, std::string& error)
{
    const auto found = document.find(key);
    // A missing key is a success that leaves `out` alone, so the caller fills it with defaults
    // beforehand.
    if (found == document.end()) {
        return true;
    }
    if (!found->is_array() || found->size() != count) {
        error = fmt::format("key \"{}\": expected an array of {} numbers", key, count);
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!(*found)[i].is_number()) {
            error = fmt::format("key \"{}\": element {} is not a number", key, i);
            return false;
        }
        const auto number = AsFloat((*found)[i]);
        if (!number) {
            error = fmt::format("key \"{}\": element {} ({}) is out of range", key, i, (*found)[i].dump());
            return false;
        }
        // Elements before a bad one are already written when the read fails, so `out` must not be
        // used after a false result.
        out[i] = *number;
    }
    return true;
}

// Applies "<name>.sprite.json" when it exists. The error names the settings
// file, since the caller reports it against the PNG.
bool ApplySpriteSettings(const std::filesystem::path& image, Sprite& sprite, std::string& error)
{
    std::filesystem::path settings = image;
    // Only the last extension is replaced: "Icon.png" leads to "Icon.sprite.json".
    settings.replace_extension(".sprite.json");
    std::error_code status;
    // The error_code overload doesn't throw on a file system error; a status that can't be read
    // counts as having no settings file.
    if (!std::filesystem::is_regular_file(settings, status)) {
        return true;
    }
    const std::string label = settings.filename().string();
    JsonFileResult parsed = ReadJsonFile(settings, label);
    if (!parsed.value) {
        error = parsed.error;
        return false;
    }
    const nlohmann::json& document = *parsed.value;
    if (!document.is_object()) {
        error = fmt::format("{}: expected an object", label);
        return false;
    }
    // Unknown keys are refused so that a misspelt one, such as "boarder", is reported instead of
    // silently having no effect.
    for (const auto& [key, value] : document.items()) {
        if (key != "border" && key != "pivot" && key != "pixelsPerUnit") {
            error = fmt::format("{}: unknown key \"{}\" (expected border, pivot or pixelsPerUnit)", label, key);
            return false;
        }
    }
    // Starts from the sprite's present values, so keys left out of the file keep them.
    const Vector4 current = sprite.Border();
    float border[4] = {current.x, current.y, current.z, current.w};
    float pivot[2] = {sprite.Pivot().x, sprite.Pivot().y};
    std::string reason;
    if (!ReadNumbers(document, "border", 4, border, reason) || !ReadNumbers(document, "pivot", 2, pivot, reason)) {
        error = fmt::format("{}: {}", label, reason);
        return false;
    }
    if (const auto density = document.find("pixelsPerUnit"); density != document.end()) {
        const auto number = density->is_number() ? AsFloat(*density) : std::nullopt;
        // Tested after narrowing to float: 1e-60 is positive as a double but becomes 0 here and is
        // refused.
        if (!number || !(*number > 0.0f)) {
            error = fmt::format("{}: key \"pixelsPerUnit\": expected a positive number", label);
            return false;
        }
        // Takes effect before the border is checked, so a later failure leaves the sprite partly
        // changed; the caller has to discard it.
        sprite.SetPixelsPerUnit(*number);
    }
    const Rect region = sprite.Region();
    // The order is left, bottom, right, top, so elements 0 and 2 share the width and 1 and 3 the
    // height. On a 64x32 image, [20, 10, 44, 22] just fits, while a left border of 21 gives 65 and
    // fails.
    if (border[0] < 0 || border[1] < 0 || border[2] < 0 || border[3] < 0 || border[0] + border[2] > region.width ||
        border[1] + border[3] > region.height) {
        error = fmt::format("{}: key \"border\": borders must be non-negative and fit the {}x{} image", label,
                            region.width, region.height);
        return false;
    }
    sprite.SetBorder({border[0], border[1], border[2], border[3]});
    sprite.SetPivot({pivot[0], pivot[1]});
    return true;
}

}  // namespace

std::shared_ptr<Asset> LoadTextureFile(const std::filesystem::path& file, std::string& error)
{
    return DecodeTexture(file, error);
}

std::shared_ptr<Asset> LoadSpriteFile(const std::filesystem::path& file, std::string& error)
{
    std::shared_ptr<Texture2D> texture = DecodeTexture(file, error);
    if (texture == nullptr) {
        return nullptr;
    }
    std::shared_ptr<Sprite> sprite = Sprite::Create(std::move(texture));
    if (!ApplySpriteSettings(file, *sprite, error)) {
        return nullptr;
    }
    return sprite;
}

void RegisterUiAssetLoaders()
{
    Resources::RegisterLoader("png", &LoadSpriteFile);
}

}  // namespace engine
