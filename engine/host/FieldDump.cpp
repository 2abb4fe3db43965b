/*
 * Builds JSON from the fields a component reports, using a stack of open containers. Simple values
 * go straight into the top level; arrays and records push a level when they begin, and Pop hands
 * the finished value to the level below. Put and Pop need the base level that Write pushes, so
 * they work only during a Write.
 */
#include "engine/host/FieldDump.h"

#include "engine/core/GameObject.h"

#include <charconv>
#include <cmath>

namespace engine {
namespace {

// The shortest decimal that reads back as the same float, so that 0.1f
// dumps as 0.1.
nlohmann::json FloatJson(float value)
{
    // JSON has no infinity or NaN, so these become null.
    if (!std::isfinite(value)) {
        return nullptr;
    }
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc{}) {
        return value;
    }
    // Widening 0.1f to double directly would print as 0.10000000149; parsing its short decimal
    // gives the double nearest 0.1.
    return std::stod(std::string(buffer, end));
}

}  // namespace

void FieldDump::Put(std::string_view name, nlohmann::json value)
{
    nlohmann::json& top = _stack.back().value;
    // Array elements are appended in visiting order and their names are ignored.
    if (top.is_array()) {
        top.push_back(std::move(value));
    } else {
        top[std::string(name)] = std::move(value);
    }
}

void FieldDump::Pop()
{
    // The level is moved out first, because after pop_back the top is the parent that Put must
    // write to.
    Level level = std::move(_stack.back());
    _stack.pop_back();
    Put(level.name, std::move(level.value));
}

void FieldDump::Field(std::string_view name, float& value)
{
    Put(name, FloatJson(value));
}
void FieldDump::Field(std::string_view name, Vector2& value)
{
    Put(name, {FloatJson(value.x), FloatJson(value.y)});
}

void FieldDump::Field(std::string_view name, Vector3& value)
{
    Put(name, {FloatJson(value.x), FloatJson(value.y), FloatJson(value.z)});
}

void FieldDump::Field(std::string_view name, Vector4& value)
{
    Put(name, {FloatJson(value.x), FloatJson(value.y), FloatJson(value.z), FloatJson(value.w)});
}

void FieldDump::Field(std::string_view name, Color& value)
{
    Put(name, {FloatJson(value.r), FloatJson(value.g), FloatJson(value.b), FloatJson(value.a)});
}

void FieldDump::EnumField(std::string_view name, std::int64_t& value, const EnumInfo& info)
{
    Put(name, info.NameOf(value));
}

void FieldDump::RefField(std::string_view name, ObjectId& id, const RefTarget& target)
{
    Object* object = ObjectRegistry::Find(id);
    // A handle whose object is gone gives null. Otherwise the path is that of the owning game
    // object, also for a handle to a component.
    GameObject* owner = object != nullptr ? target.ownerOf(object) : nullptr;
    Put(name, owner != nullptr ? nlohmann::json(owner->Path()) : nlohmann::json(nullptr));
}

void FieldDump::AssetField(std::string_view name, std::shared_ptr<Asset>& asset, const AssetTarget& /*target*/)
{
    Put(name, asset != nullptr ? nlohmann::json(asset->ResourcePath()) : nlohmann::json(nullptr));
}

bool FieldDump::BeginArray(std::string_view name, std::size_t& /*size*/)
{
    _stack.push_back({nlohmann::json::array(), std::string(name)});
    return true;
}

bool FieldDump::BeginRecord(std::string_view name)
{
    _stack.push_back({nlohmann::json::object(), std::string(name)});
    return true;
}

bool FieldDump::BeginOptional(std::string_view name, bool& hasValue)
{
    // Opens no level: a present value is written by its own call under the current one.
    if (!hasValue) {
        Put(name, nullptr);
    }
    return hasValue;
}

}  // namespace engine
