/*
 * Builds a JSON value from the fields an object declares, using a stack of containers that are
 * still being filled. Write puts the outermost object on the stack and the visitor calls then add
 * to whichever level is on top. Arrays and records are pushed when they begin and stored in their
 * parent when they end, so begin and end calls must pair up. Handles and assets take a separate
 * short form when a copy table is set, because a clone needs the live objects rather than portable
 * paths.
 */
#include "engine/data/JsonFieldWriter.h"

#include "engine/core/GameObject.h"
#include "engine/data/ResourceCache.h"
#include "engine/data/TypeRegistry.h"

#include <fmt/format.h>

#include <charconv>

namespace engine {

using nlohmann::json;

JsonFieldWriter::JsonFieldWriter(JsonWriteOptions options) : _options(options) {}

json JsonFieldWriter::FloatJson(float value)
{
    // Checked before the conversion, since to_chars would give text such as "inf" or "nan".
    if (!std::isfinite(value)) {
        return nullptr;  // JSON has no infinities; null reads back as an error, not as a wrong number
    }
    // The shortest text of a float fits well within 32 characters. It needs no terminator because
    // from_chars is given its end.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = value;
    std::from_chars(buffer, end, shortest);
    return shortest;
}

void JsonFieldWriter::Put(std::string_view name, json value)
{
    // Needs at least one level on the stack, which Write provides before it visits the fields.
    json& top = _stack.back().value;
    if (top.is_array()) {
        top.push_back(std::move(value));
    } else {
        // A name used twice in one object overwrites the earlier value.
        top[std::string(name)] = std::move(value);
    }
}

void JsonFieldWriter::Push(std::string_view name, json value)
{
    // The new container lives on the stack and not yet in its parent, so growing the stack leaves
    // no pointer into JSON behind.
    _stack.push_back(Level{std::move(value), std::string(name)});
}

void JsonFieldWriter::Pop()
{
    // The level is moved out and popped first, so that Put sees the parent on top instead of the
    // finished container.
    Level level = std::move(_stack.back());
    _stack.pop_back();
    Put(level.name, std::move(level.value));
}

void JsonFieldWriter::Field(std::string_view name, bool& value)
{
    Put(name, value);
}
void JsonFieldWriter::Field(std::string_view name, std::int32_t& value)
{
    Put(name, value);
}
void JsonFieldWriter::Field(std::string_view name, std::int64_t& value)
{
    Put(name, value);
}
void JsonFieldWriter::Field(std::string_view name, float& value)
{
    Put(name, FloatJson(value));
}
void JsonFieldWriter::Field(std::string_view name, double& value)
{
    // No detour through text as for float: a double is already what the JSON value stores.
    Put(name, std::isfinite(value) ? json(value) : json(nullptr));
}
void JsonFieldWriter::Field(std::string_view name, std::string& value)
{
    Put(name, value);
}

void JsonFieldWriter::Field(std::string_view name, Vector2& value)
{
    Put(name, json::array({FloatJson(value.x), FloatJson(value.y)}));
}

void JsonFieldWriter::Field(std::string_view name, Vector3& value)
{
    Put(name, json::array({FloatJson(value.x), FloatJson(value.y), FloatJson(value.z)}));
}

void JsonFieldWriter::Field(std::string_view name, Vector4& value)
{
    Put(name, json::array({FloatJson(value.x), FloatJson(value.y), FloatJson(value.z), FloatJson(value.w)}));
}

void JsonFieldWriter::Field(std::string_view name, Color& value)
{
    Put(name, json::array({FloatJson(value.r), FloatJson(value.g), FloatJson(value.b), FloatJson(value.a)}));
}

void JsonFieldWriter::EnumField(std::string_view name, std::int64_t& value, const EnumInfo& info)
{
    // The first entry with the value gives the name, so enumerators sharing a number are written
    // under the earlier one.
    for (const auto& [entryValue, entryName] : info.entries) {
        if (entryValue == value) {
            return Put(name, std::string(entryName));
        }
    }
    Put(name, value);
}

json JsonFieldWriter::HandleJson(ObjectId id, const RefTarget& target) const
{
    // An id whose object is gone is written as null.
    Object* object = ObjectRegistry::Find(id);
    if (object == nullptr) {
        return nullptr;
    }
    // Tested before the owner and paths are worked out, as a clone needs just the id.
    if (_options.copy != nullptr) {
        return CopyTable::Pack(id);
    }
    const GameObject* owner = target.ownerOf(object);
    if (owner == nullptr) {
        return nullptr;
    }
    // The names from `owner` up to (not including) `top`, joined by "/".
    auto pathBelow = [owner](const GameObject* top) {
        std::string path;
        // Walks upwards and inserts in front: for Root/A/B below Root, "B" becomes "A/B". `top`
        // must be an ancestor of `owner` or `owner` itself, or the walk would run past the last
        // parent.
        for (const GameObject* o = owner; o != top; o = o->Parent()) {
            path.insert(0, path.empty() ? o->Name() : o->Name() + "/");
        }
        return path.empty() ? std::string(".") : path;
    };
    if (_options.root != nullptr) {
        // The given root comes before the template lookup, so a handle within the written tree
        // stays relative to it even if that tree is a cached template.
        for (const GameObject* o = owner; o != nullptr; o = o->Parent()) {
            if (o == _options.root) {
                return pathBelow(_options.root);
            }
        }
    }
    const GameObject* top = owner;
    while (top->Parent() != nullptr) {
        top = top->Parent();
    }
    const ResourceCache* resources = _options.resources != nullptr ? _options.resources : ResourceCache::Current();
    if (resources != nullptr) {
        if (auto templatePath = resources->TemplatePathOf(*top)) {
            json handle = {{"template", *templatePath}};
            // A handle to the template's root carries no "path".
            if (owner != top) {
                handle["path"] = pathBelow(top);
            }
            return handle;
        }
    }
    return json{{"scenePath", owner->Path()}};
}

void JsonFieldWriter::RefField(std::string_view name, ObjectId& id, const RefTarget& target)
{
    Put(name, HandleJson(id, target));
}

void JsonFieldWriter::AssetField(std::string_view name, std::shared_ptr<Asset>& asset, const AssetTarget& /*target*/)
{
    if (!asset) {
        return Put(name, nullptr);
    }
    // Comes before the resource path test, so assets made in code also survive a clone. The index
    // is that of the entry just added: the third asset gets 2.
    if (_options.copy != nullptr) {
        _options.copy->assets.push_back(asset);
        return Put(name, static_cast<std::uint64_t>(_options.copy->assets.size() - 1));
    }
    if (!asset->ResourcePath().empty()) {
        return Put(name, asset->ResourcePath());
    }
    Put(name, json{{"type", TypeRegistry::NameOf(*asset)}});
}

bool JsonFieldWriter::BeginArray(std::string_view name, std::size_t& /*size*/)
{
    // The size is not needed, as Put appends the elements one by one.
    Push(name, json::array());
    return true;
}

void JsonFieldWriter::EndArray()
{
    Pop();
}

bool JsonFieldWriter::BeginRecord(std::string_view name)
{
    Push(name, json::object());
    return true;
}

void JsonFieldWriter::EndRecord()
{
    Pop();
}

bool JsonFieldWriter::BeginOptional(std::string_view name, bool& hasValue)
{
    // Nothing is pushed in either case, which is why EndOptional has nothing to pop.
    if (!hasValue) {
        Put(name, nullptr);
    }
    return hasValue;
}

}  // namespace engine
