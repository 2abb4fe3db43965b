/*
 * Fills declared fields from a JSON document, keeping a stack of frames whose top is the object or
 * array being read. Each field call takes its value through Take, by key in an object and by
 * position in an array, then checks and converts it. A missing or unusable value leaves the field
 * as it was; unusable ones are generally noted in the error list and reading goes on. Begin calls
 * for the top, arrays and records push a frame only when they return true, so their End calls
 * belong only after success. Closing an object reports the keys that nobody asked for.
 */
#include "engine/data/JsonFieldReader.h"

#include "engine/core/GameObject.h"
#include "engine/data/ResourceCache.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

using nlohmann::json;

// Builds the slash-separated paths used in error messages: an empty base and "items" give "items",
// and "items" with "3" gives "items/3".
std::string JoinPath(const std::string& base, std::string_view name)
{
    if (base.empty()) {
        return std::string(name);
    }
    return base + "/" + std::string(name);
}

// An integer, or a float with an integral value (tools that write every
// number as a float still load).
std::optional<std::int64_t> AsInteger(const json& value)
{
    // Tested before the general integer case, which is also true for unsigned values. Without it,
    // a number above the signed maximum would wrap to a negative one.
    if (value.is_number_unsigned()) {
        const auto raw = value.get<std::uint64_t>();
        if (raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(raw);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double raw = value.get<double>();
        // The limit lies below 2^63 (about 9.22e18), so the cast cannot overflow. NaN fails the
        // first comparison and infinity the second. 3.0 is read as 3, while 3.5 is refused.
        if (std::nearbyint(raw) == raw && std::fabs(raw) < 9.0e18) {
            return static_cast<std::int64_t>(raw);
        }
    }
    return std::nullopt;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Takes six or eight hex digits after the '#', in either case. "#ff8000" gives red 1, green
// 128/255 (about 0.502) and blue 0, with alpha left at 1 because no fourth pair follows.
std::optional<Color> ParseHexColor(std::string_view text)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return std::nullopt;
    }
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Starts past the '#' and takes two digits per channel. The accepted lengths are odd, so
    // text[i + 1] is always inside the string and c stays below 4.
    for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        channels[c] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Color(channels[0], channels[1], channels[2], channels[3]);
}

// A number that fits a float: finite and within its range (a value below
// the smallest float becomes zero, as it would in any conversion).
std::optional<float> AsFloat(const json& value)
{
    // Callers check that the value is a number first, since get would throw on another type. The
    // range is tested on the double, before narrowing: 1e39 is refused here.
    const double raw = value.get<double>();
    if (!std::isfinite(raw) || std::fabs(raw) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return static_cast<float>(raw);
}

std::string NumberText(const json& value)
{
    return value.dump();
}

// Lists the accepted names in the order of the entries, for error messages.
std::string EnumNames(const EnumInfo& info)
{
    std::string names;
    for (const auto& [value, name] : info.entries) {
        if (!names.empty()) {
            names += ", ";
        }
        names += name;
    }
    return names;
}

}  // namespace

JsonFieldReader::JsonFieldReader(const json& source, JsonReadOptions options)
    : _source(source), _options(std::move(options))
{
}

// The cache given in the options wins over the current one. The result can still be null, so
// callers test it before loading.
ResourceCache* JsonFieldReader::Resources() const
{
    return _options.resources != nullptr ? _options.resources : ResourceCache::Current();
}

bool JsonFieldReader::BeginTop()
{
    if (!_source.is_object()) {
        _errors.push_back(fmt::format("expected an object of fields, got {}", _source.type_name()));
        return false;
    }
    // The ignored keys start out as used, which keeps ReportUnusedKeys from calling them unknown.
    _frames.push_back(Frame{&_source, {}, 0, _options.ignoredKeys});
    return true;
}

void JsonFieldReader::EndTop()
{
    ReportUnusedKeys(_frames.back());
    _frames.pop_back();
}

// Works only for object frames, where items() yields real keys; EndArray therefore skips it.
void JsonFieldReader::ReportUnusedKeys(const Frame& frame)
{
    for (const auto& [key, value] : frame.value->items()) {
        if (std::find(frame.used.begin(), frame.used.end(), key) == frame.used.end()) {
            _errors.push_back(fmt::format("unknown field \"{}\"", JoinPath(frame.path, key)));
        }
    }
}

void JsonFieldReader::Fail(const std::string& path, std::string_view message)
{
    _errors.push_back(fmt::format("field \"{}\": {}", path, message));
}

void JsonFieldReader::Expected(const std::string& path, std::string_view what, const json& got)
{
    Fail(path, fmt::format("expected {}, got {}", what, got.type_name()));
}

// Looks at the value Take would return next, without advancing the array position or marking the
// key as used.
const json* JsonFieldReader::Peek(std::string_view name) const
{
    const Frame& frame = _frames.back();
    if (frame.value->is_array()) {
        return frame.next < frame.value->size() ? &(*frame.value)[frame.next] : nullptr;
    }
    auto it = frame.value->find(name);
    return it != frame.value->end() ? &*it : nullptr;
}

const json* JsonFieldReader::Take(std::string_view name, std::string& path)
{
    Frame& frame = _frames.back();
    // In an array the name is ignored and each call moves on one element, even when the value
    // later proves to be of the wrong type, so one bad element does not shift those after it. Past
    // the end the result is null.
    if (frame.value->is_array()) {
        const std::size_t index = frame.next++;
        path = JoinPath(frame.path, std::to_string(index));
        return index < frame.value->size() ? &(*frame.value)[index] : nullptr;
    }
    // The path is set before the lookup, so it is filled in even when the key is absent.
    path = JoinPath(frame.path, name);
    auto it = frame.value->find(name);
    if (it == frame.value->end()) {
        return nullptr;
    }
    // The key counts as used as soon as it is found. A value of the wrong type then gives one
    // error, without a second one about an unknown field. Reading a key twice adds it once.
    if (std::find(frame.used.begin(), frame.used.end(), name) == frame.used.end()) {
        frame.used.emplace_back(name);
    }
    return &*it;
}

void JsonFieldReader::Field(std::string_view name, bool& value)
{
    std::string path;
    if (const json* v = Take(name, path)) {
        // Only true and false are accepted; the numbers 0 and 1 are reported as errors.
        if (!v->is_boolean()) {
            return Expected(path, "boolean", *v);
        }
        value = v->get<bool>();
    }
}

void JsonFieldReader::Field(std::string_view name, std::int32_t& value)
{
    std::string path;
    if (const json* v = Take(name, path)) {
        const auto integer = AsInteger(*v);
        if (!integer) {
            return Expected(path, "integer", *v);
        }
        // Checked in 64 bits before narrowing: 3000000000 is a valid integer but exceeds
        // 2147483647, so it is reported where a bare cast would change its value.
        if (*integer < std::numeric_limits<std::int32_t>::min() ||
            *integer > std::numeric_limits<std::int32_t>::max()) {
            return Fail(path, fmt::format("{} is out of range for a 32-bit integer", *integer));
        }
        value = static_cast<std::int32_t>(*integer);
    }
}

void JsonFieldReader::Field(std::string_view name, std::int64_t& value)
{
    std::string path;
    if (const json* v = Take(name, path)) {
        // An unsigned value above the signed 64-bit maximum also comes back empty, and is reported
        // as not being an integer.
        const auto integer = AsInteger(*v);
        if (!integer) {
            return Expected(path, "integer", *v);
        }
        value = *integer;
    }
}

void JsonFieldReader::Field(std::string_view name, float& value)
{
    std::string path;
    if (const json* v = Take(name, path)) {
        if (!v->is_number()) {
            return Expected(path, "number", *v);
        }
        const auto number = AsFloat(*v);
        if (!number) {
            return Fail(path, fmt::format("{} is out of range for a float", NumberText(*v)));
        }
        value = *number;
    }
}

void JsonFieldReader::Field(std::string_view name, double& value)
{
    std::string path;
    if (const json* v = Take(name, path)) {
        if (!v->is_number()) {
            return Expected(path, "number", *v);
        }
        // The reader refuses numbers beyond double range already; this keeps
        // the field finite whatever produced the document.
        const double number = v->get<double>();
        if (!std::isfinite(number)) {
            return Fail(path, fmt::format("{} is not a finite number", NumberText(*v)));
        }
        value = number;
    }
}

void JsonFieldReader::Field(std::string_view name, std::string& value)
{
    std::string path;
    if (const json* v = Take(name, path)) {
        if (!v->is_string()) {
            return Expected(path, "string", *v);
        }
        value = v->get<std::string>();
    }
}

// Expects an array of at least `count` elements that are all numbers; callers have checked both.
// On failure the earlier elements of `out` are already written, so callers pass a temporary and
// assign the field only on success. For [1, 1e40, 3] in "pos", the error names "pos/1".
bool JsonFieldReader::ReadFloatArray(const std::string& path, const json& array, float* out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const auto number = AsFloat(array[i]);
        if (!number) {
            Fail(JoinPath(path, std::to_string(i)),
                 fmt::format("{} is out of range for a float", NumberText(array[i])));
            return false;
        }
        out[i] = *number;
    }
    return true;
}

// N comes from the array passed in, so the vector overloads state their length only once. False
// means either that the field is absent, with no error, or that it was refused, with one; the
// caller leaves its value alone in both cases.
template <std::size_t N>
bool JsonFieldReader::ReadFloats(std::string_view name, float (&out)[N])
{
    std::string path;
    const json* v = Take(name, path);
    if (v == nullptr) {
        return false;
    }
    // The length has to match exactly: two or four numbers for a Vector3 are refused, not padded
    // or cut.
    const bool isNumbers = v->is_array() && v->size() == N &&
                           std::all_of(v->begin(), v->end(), [](const json& e) { return e.is_number(); });
    if (!isNumbers) {
        Expected(path, fmt::format("array of {} numbers", N), *v);
        return false;
    }
    return ReadFloatArray(path, *v, out, N);
}

void JsonFieldReader::Field(std::string_view name, Vector2& value)
{
    float f[2];
    if (ReadFloats(name, f)) {
        value = Vector2(f[0], f[1]);
    }
}

void JsonFieldReader::Field(std::string_view name, Vector3& value)
{
    float f[3];
    if (ReadFloats(name, f)) {
        value = Vector3(f[0], f[1], f[2]);
    }
}

void JsonFieldReader::Field(std::string_view name, Vector4& value)
{
    float f[4];
    if (ReadFloats(name, f)) {
        value = Vector4(f[0], f[1], f[2], f[3]);
    }
}

// Accepts a hex string or exactly four numbers. Numbers in an array are taken as they stand,
// without limiting them to 0 to 1, while hex pairs are divided by 255. Three numbers are refused,
// though a hex string may leave alpha out.
void JsonFieldReader::Field(std::string_view name, Color& value)
{
    std::string path;
    const json* v = Take(name, path);
    if (v == nullptr) {
        return;
    }
    constexpr std::string_view kWhat = "[r, g, b, a] or \"#rrggbb\" / \"#rrggbbaa\"";
    if (v->is_string()) {
        if (auto color = ParseHexColor(v->get<std::string>())) {
            value = *color;
            return;
        }
        return Fail(path, fmt::format("expected {}, got \"{}\"", kWhat, v->get<std::string>()));
    }
    const bool isNumbers = v->is_array() && v->size() == 4 &&
                           std::all_of(v->begin(), v->end(), [](const json& e) { return e.is_number(); });
    if (!isNumbers) {
        return Expected(path, kWhat, *v);
    }
    float channels[4];
    if (ReadFloatArray(path, *v, channels, 4)) {
        value = Color(channels[0], channels[1], channels[2], channels[3]);
    }
}

// Only records the error for a value that has already been read; it does not touch the field. It
// has to be called before another element is taken, because in an array the path is worked out
// from the position: with `next` at 3, the element at fault is 2.
void JsonFieldReader::OutOfRange(std::string_view name, double value, double minimum, double maximum)
{
    const Frame& frame = _frames.back();
    // Inside an array the element was the one just taken.
    const std::string path =
        frame.value->is_array() ? JoinPath(frame.path, std::to_string(frame.next - 1)) : JoinPath(frame.path, name);
    Fail(path, fmt::format("{} is out of range ({} to {})", value, minimum, maximum));
}

// An enum may be given by name or by number, but either has to appear in the entries of `info`, so
// the field never receives a number without a name from here.
void JsonFieldReader::EnumField(std::string_view name, std::int64_t& value, const EnumInfo& info)
{
    std::string path;
    const json* v = Take(name, path);
    if (v == nullptr) {
        return;
    }
    if (v->is_string()) {
        const auto text = v->get<std::string>();
        if (auto parsed = info.ValueOf(text)) {
            value = *parsed;
            return;
        }
        return Fail(path, fmt::format("unknown {} \"{}\" (expected one of {})", info.typeName, text, EnumNames(info)));
    }
    // Goes through AsInteger, so 2.0 is accepted as 2, while 2.5 falls through to the type error
    // at the end.
    if (auto integer = AsInteger(*v)) {
        const bool isKnown = std::any_of(info.entries.begin(), info.entries.end(),
                                         [&](const auto& entry) { return entry.first == *integer; });
        if (!isKnown) {
            return Fail(path,
                        fmt::format("{} is not a {} (expected one of {})", *integer, info.typeName, EnumNames(info)));
        }
        value = *integer;
        return;
    }
    Expected(path, fmt::format("{} name or number", info.typeName), *v);
}

bool JsonFieldReader::ResolvePath(const std::string& fieldPath, std::string_view objectPath, GameObject* base,
                                  const RefTarget& target, ObjectId& id, std::string_view where)
{
    // An empty path or "." means the base object itself; other paths are searched for from it.
    GameObject* object = objectPath.empty() || objectPath == "." ? base : base->Find(objectPath);
    Object* picked = object != nullptr ? target.pick(*object) : nullptr;
    // While the tree is partial, a missing object or component may simply not exist yet. It is
    // flagged as unresolved without an error, and `id` stays as it was. Targets that are already
    // there resolve as usual, since the lookup comes first.
    if (picked == nullptr && _options.isTreePartial) {
        _hasUnresolved = true;
        return false;
    }
    if (object == nullptr) {
        Fail(fieldPath, fmt::format("no object at path \"{}\"{}", objectPath, where));
        return false;
    }
    if (picked == nullptr) {
        Fail(fieldPath, fmt::format("object \"{}\"{} has no {}", objectPath, where, target.typeName));
        return false;
    }
    id = picked->Id();
    return true;
}

void JsonFieldReader::ReadTemplateHandle(const std::string& path, const json& value, ObjectId& id,
                                         const RefTarget& target)
{
    auto templateKey = value.find("template");
    auto pathKey = value.find("path");
    // A template handle is read directly, without a frame, so ReportUnusedKeys never sees its
    // keys. This loop does that check, and a misspelt "path" is reported where it would otherwise
    // silently select the root.
    for (const auto& [key, item] : value.items()) {
        if (key != "template" && key != "path") {
            return Fail(path, fmt::format("unknown key \"{}\" in a template handle", key));
        }
    }
    if (templateKey == value.end() || !templateKey->is_string() || (pathKey != value.end() && !pathKey->is_string())) {
        return Fail(path, "expected {\"template\": \"<resource path>\"} with an optional \"path\" string");
    }
    ResourceCache* resources = Resources();
    const auto resourcePath = templateKey->get<std::string>();
    if (resources == nullptr) {
        return Fail(path, fmt::format("no resource cache to load template \"{}\" from", resourcePath));
    }
    std::string error;
    GameObject* root = resources->FindTemplate(resourcePath, ResourceCache::TemplateUse::Reference, error);
    if (root == nullptr) {
        return Fail(path, error);
    }
    // Without a "path" the empty string makes ResolvePath pick from the template's root.
    const std::string inside = pathKey != value.end() ? pathKey->get<std::string>() : std::string();
    ResolvePath(path, inside, root, target, id, fmt::format(" in template \"{}\"", resourcePath));
}

void JsonFieldReader::RefField(std::string_view name, ObjectId& id, const RefTarget& target)
{
    std::string path;
    const json* v = Take(name, path);
    // An absent field keeps its handle, while an explicit null below clears it.
    if (v == nullptr) {
        return;
    }
    if (v->is_null()) {
        id = {};
        return;
    }
    // When copying, handles are packed ids with the generation in the high 32 bits. 8589934597 is
    // 2 * 2^32 + 5, so generation 2 and index 5; Map swaps it for the copy's id, or keeps it when
    // the target is outside the copied tree. Without a copy table a number is not a valid handle
    // and ends in the type error below.
    if (_options.copy != nullptr && v->is_number_unsigned()) {
        id = _options.copy->Map(CopyTable::Unpack(v->get<std::uint64_t>()));
        return;
    }
    if (v->is_string()) {
        // A bare path is relative to the root given in the options, so without one there is
        // nothing to search in.
        if (_options.root == nullptr) {
            return Fail(path, "a handle path needs a template to resolve in; use {\"template\": ...} or null");
        }
        ResolvePath(path, v->get<std::string>(), _options.root, target, id, {});
        return;
    }
    if (v->is_object()) {
        // A template that is loading now has only part of its tree.
        if (_options.isTreePartial) {
            _hasUnresolved = true;
            return;
        }
        return ReadTemplateHandle(path, *v, id, target);
    }
    Expected(path, "a path string, {\"template\": ...} or null", *v);
}

// Follows the same pattern as RefField: absent keeps the asset, null releases it, a number is an
// index used when copying, and a string is a resource path to load.
void JsonFieldReader::AssetField(std::string_view name, std::shared_ptr<Asset>& asset, const AssetTarget& target)
{
    std::string path;
    const json* v = Take(name, path);
    if (v == nullptr) {
        return;
    }
    if (v->is_null()) {
        asset.reset();
        return;
    }
    if (_options.copy != nullptr && v->is_number_unsigned()) {
        const auto index = v->get<std::uint64_t>();
        // The copy takes the shared pointer from the table, so it uses the same asset object with
        // no lookup by path. An index beyond the list leaves the field unchanged.
        if (index < _options.copy->assets.size()) {
            asset = _options.copy->assets[index];
        }
        return;
    }
    if (!v->is_string()) {
        return Expected(path, "a resource path string or null", *v);
    }
    ResourceCache* resources = Resources();
    const auto resourcePath = v->get<std::string>();
    if (resources == nullptr) {
        return Fail(path, fmt::format("no resource cache to load \"{}\" from", resourcePath));
    }
    std::string error;
    // The target's own test goes along with the path, so the cache can turn down an asset of
    // another kind. The field is assigned only once loading succeeded and otherwise keeps its old
    // asset.
    auto loaded = resources->FindAsset(resourcePath, target.accepts, target.typeName, error);
    if (!loaded) {
        return Fail(path, error);
    }
    asset = std::move(loaded);
}

// `size` is set only on success. An empty array is a success with size 0 and still pushes a frame
// that EndArray has to pop, whereas an absent field returns false and leaves the caller's elements
// alone.
bool JsonFieldReader::BeginArray(std::string_view name, std::size_t& size)
{
    std::string path;
    const json* v = Take(name, path);
    if (v == nullptr) {
        return false;
    }
    if (!v->is_array()) {
        Expected(path, "array", *v);
        return false;
    }
    size = v->size();
    // The position starts at 0, and the frame carries the full path, so errors in elements read
    // like "items/3/name".
    _frames.push_back(Frame{v, path, 0, {}});
    return true;
}

void JsonFieldReader::EndArray()
{
    // Elements have no keys to check, so any that were not read go unreported.
    _frames.pop_back();
}

// Inside an array this takes the next element, which is how lists of records are read: one
// BeginRecord and EndRecord pair for each element.
bool JsonFieldReader::BeginRecord(std::string_view name)
{
    std::string path;
    const json* v = Take(name, path);
    if (v == nullptr) {
        return false;
    }
    if (!v->is_object()) {
        Expected(path, "object", *v);
        return false;
    }
    _frames.push_back(Frame{v, path, 0, {}});
    return true;
}

void JsonFieldReader::EndRecord()
{
    // Has to run before the pop, since the frame holds both the used keys and the path for the
    // messages.
    ReportUnusedKeys(_frames.back());
    _frames.pop_back();
}

bool JsonFieldReader::BeginOptional(std::string_view name, bool& hasValue)
{
    // Only peeks, so that a present value is still there for the field call that follows to take
    // under the same name or position. No frame is pushed.
    const json* v = Peek(name);
    if (v == nullptr || v->is_null()) {
        std::string path;
        // Without this an array would stay on the null: in [null, 5] the position has to move to 1
        // for the next element to read 5. In an object, a key set to null would be reported as
        // unknown.
        Take(name, path);  // consumes the element or marks the key as known
        hasValue = false;
        return false;
    }
    hasValue = true;
    return true;
}

}  // namespace engine
