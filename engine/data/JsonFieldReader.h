// Reads a JSON object into the fields a class declares (templates, data
// assets, the copy side of a clone).
//
// Errors are collected, never thrown: a key the class does not declare is an
// "unknown field", a value of the wrong JSON type says what was expected,
// and the field keeps its value. Absent keys keep their defaults.
//
// Value forms: numbers, booleans and strings as themselves (a number must be
// finite and fit its field: a float field refuses 1e39); enumerations by
// name ("Mods") or the number of one of their enumerators; Vector2/3/4 as arrays of 2/3/4 numbers; Color as
// [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa"; optionals as a value, or
// null / absent for none; arrays; records as objects. Handles (Ref<T>):
// a path string relative to the template root ("" or "." for the root,
// "Content/List"), {"template": "Prefabs/UI/ModButton"} for the root of
// another template (with an optional "path" inside it), or null. Assets
// (shared_ptr<T>): a resource path string, or null for none.
#pragma once

#include "engine/core/FieldVisitor.h"
#include "engine/data/CopyTable.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

class ResourceCache;

struct JsonReadOptions {
    // Handle paths resolve from this object; without one only template
    // handles and null are accepted.
    GameObject* root = nullptr;
    // Reading a copy: handles and assets are the numbers a JsonFieldWriter
    // wrote with the same table, and handle ids are mapped through it.
    const CopyTable* copy = nullptr;
    // Where assets and template handles come from; the current cache when
    // null.
    ResourceCache* resources = nullptr;
    // Keys of the object that are not fields (a template's "type").
    std::vector<std::string> ignoredKeys;
    // The tree under `root` is still being built: a handle path that does
    // not resolve yet, and any template handle, leave their field as it is
    // and mark the read unresolved (HasUnresolved) instead of failing. The
    // caller reads the object again once the tree is whole.
    bool isTreePartial = false;
};

class JsonFieldReader final : public FieldVisitor {
public:
    // The reader keeps a reference to `source`: it must outlive the reader.
    explicit JsonFieldReader(const nlohmann::json& source, JsonReadOptions options = {});
    JsonFieldReader(nlohmann::json&& source, JsonReadOptions options = {}) = delete;

    // Visits the target's fields, then reports every key it did not declare.
    template <class T>
    requires HasFields<T>
    void Read(T& target)
    {
        if (BeginTop()) {
            target.Fields(*this);
            EndTop();
        }
    }

    // Messages such as `unknown field "_foo"` or
    // `field "_items/1/_name": expected string, got number`.
    const std::vector<std::string>& Errors() const { return _errors; }
    bool HasErrors() const { return !_errors.empty(); }
    // A handle was left for a later read (JsonReadOptions::isTreePartial).
    bool HasUnresolved() const { return _hasUnresolved; }

    bool IsReading() const override { return true; }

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

protected:
    void OutOfRange(std::string_view name, double value, double minimum, double maximum) override;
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
    struct Frame {
        const nlohmann::json* value = nullptr;  // an object or an array
        std::string path;                       // "_items/1" for messages
        std::size_t next = 0;                   // next element of an array
        std::vector<std::string> used;          // keys of an object visited so far
    };

    // The value for `name` in the current frame (the next element inside an
    // array), or null when absent; `path` is set for messages.
    const nlohmann::json* Take(std::string_view name, std::string& path);
    const nlohmann::json* Peek(std::string_view name) const;
    bool BeginTop();
    void EndTop();
    void ReportUnusedKeys(const Frame& frame);
    void Fail(const std::string& path, std::string_view message);
    void Expected(const std::string& path, std::string_view what, const nlohmann::json& got);
    bool ReadFloatArray(const std::string& path, const nlohmann::json& array, float* out, std::size_t count);
    template <std::size_t N>
    bool ReadFloats(std::string_view name, float (&out)[N]);
    bool ResolvePath(const std::string& fieldPath, std::string_view objectPath, GameObject* base,
                     const RefTarget& target, ObjectId& id, std::string_view where);
    void ReadTemplateHandle(const std::string& path, const nlohmann::json& value, ObjectId& id,
                            const RefTarget& target);
    ResourceCache* Resources() const;

    const nlohmann::json& _source;
    JsonReadOptions _options;
    std::vector<Frame> _frames;
    std::vector<std::string> _errors;
    bool _hasUnresolved = false;
};

}  // namespace engine
