// Writes the fields a class declares to a JSON object, in the forms
// JsonFieldReader reads (dumps, the source side of a clone, saved data).
//
// Handles are written as a path relative to the given root ("." for the root
// itself), as {"template": "<resource path>"} (plus "path" inside it) when
// they point into a cached template, as {"scenePath": "Root/A"} for any other
// live object (informative only: readers refuse it), or null. Assets are
// written as their resource path, or {"type": "<name>"} for one made in code.
// With a copy table, handles are written as object ids and assets as
// indices into the table instead.
#pragma once

#include "engine/core/FieldVisitor.h"
#include "engine/data/CopyTable.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

class ResourceCache;

struct JsonWriteOptions {
    // Handles into this object's tree are written as paths from it.
    const GameObject* root = nullptr;
    // Writing for a clone: handles as ids, assets appended to the table.
    CopyTable* copy = nullptr;
    // Where template handles are looked up; the current cache when null.
    const ResourceCache* resources = nullptr;
};

class JsonFieldWriter final : public FieldVisitor {
public:
    explicit JsonFieldWriter(JsonWriteOptions options = {});

    // The target's fields as a JSON object. `Fields` is not const, but the
    // writer only looks.
    template <class T>
    requires HasFields<T> nlohmann::json Write(T& target)
    {
        _stack.clear();
        _stack.push_back(Level{nlohmann::json::object(), {}});
        target.Fields(*this);
        nlohmann::json result = std::move(_stack.back().value);
        _stack.clear();
        return result;
    }

    bool IsReading() const override { return false; }

    using FieldVisitor::Field;
    void Field(std::string_view name, bool& value) override;
    void Field(std::string_view name, std::int32_t& value) override;
    void Field(std::string_view name, std::int64_t& value) override;
    void Field(std::string_view name, float& value) override;
    void Field(std::string_view name, double& value) override;
    void Field(std::string_view name, std::string& value) override;
    void Field(std::string_view name, Vector2& value) override;
    void Field(std::string_view name, Vector3& value) override;
    void Field(std::string_view name, Vector4& value) override;
    void Field(std::string_view name, Color& value) override;

    // A float as the shortest decimal that reads back as the same float, so
    // that 0.1f is written as 0.1 rather than 0.10000000149011612.
    static nlohmann::json FloatJson(float value);

protected:
    void EnumField(std::string_view name, std::int64_t& value, const EnumInfo& info) override;
    void RefField(std::string_view name, ObjectId& id, const RefTarget& target) override;
    void AssetField(std::string_view name, std::shared_ptr<Asset>& asset, const AssetTarget& target) override;
    bool BeginArray(std::string_view name, std::size_t& size) override;
    void EndArray() override;
    bool BeginRecord(std::string_view name) override;
    void EndRecord() override;
    bool BeginOptional(std::string_view name, bool& hasValue) override;
    void EndOptional() override {}

private:
    struct Level {
        nlohmann::json value;  // an object or an array being filled
        std::string name;      // its key in the level above
    };

    void Put(std::string_view name, nlohmann::json value);
    void Push(std::string_view name, nlohmann::json value);
    void Pop();
    nlohmann::json HandleJson(ObjectId id, const RefTarget& target) const;

    JsonWriteOptions _options;
    std::vector<Level> _stack;
};

}  // namespace engine
