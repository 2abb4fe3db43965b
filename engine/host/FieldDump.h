// Writes the fields a component declares as JSON for dumps and script
// targets. Only looks: handles are written as the path of the object they
// point at, assets as their resource path.
#pragma once

#include "engine/data/FieldVisitor.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

// A field visitor that only writes, usable for one target after another. One object must not start
// a second Write from inside a running one, since both would share the stack.
class FieldDump final : public FieldVisitor {
public:
    template <class T>
    requires HasFields<T> nlohmann::json Write(T& target)
    {
        // Clears whatever a Write cut short by an exception left behind, then opens the unnamed
        // object that top-level fields land in.
        _stack.clear();
        _stack.push_back({nlohmann::json::object(), {}});
        target.Fields(*this);
        // Moved out before the clear destroys the level. Every Begin that pushed must have had its
        // End by now, or this would be an inner container.
        nlohmann::json result = std::move(_stack.back().value);
        _stack.clear();
        return result;
    }

    // Keeps Fields methods from running their after-read corrections, as ParticleEffect's does, so
    // a dump leaves the target as it was.
    bool IsReading() const override { return false; }

    using FieldVisitor::Field;
    void Field(std::string_view name, bool& value) override { Put(name, value); }
    void Field(std::string_view name, std::int32_t& value) override { Put(name, value); }
    void Field(std::string_view name, std::int64_t& value) override { Put(name, value); }
    void Field(std::string_view name, float& value) override;
    // Doubles need no shortening, unlike floats, so they are stored directly.
    void Field(std::string_view name, double& value) override { Put(name, value); }
    void Field(std::string_view name, std::string& value) override { Put(name, value); }
    void Field(std::string_view name, Vector2& value) override;
    void Field(std::string_view name, Vector3& value) override;
    void Field(std::string_view name, Vector4& value) override;
    void Field(std::string_view name, Color& value) override;

protected:
    void EnumField(std::string_view name, std::int64_t& value, const EnumInfo& info) override;
    void RefField(std::string_view name, ObjectId& id, const RefTarget& target) override;
    void AssetField(std::string_view name, std::shared_ptr<Asset>& asset, const AssetTarget& target) override;
    bool BeginArray(std::string_view name, std::size_t& size) override;
    void EndArray() override { Pop(); }
    bool BeginRecord(std::string_view name) override;
    void EndRecord() override { Pop(); }
    bool BeginOptional(std::string_view name, bool& hasValue) override;
    // Nothing to close, because BeginOptional pushes no level.
    void EndOptional() override {}

private:
    // A container still being filled, with the key it will get in its parent. The name is an owned
    // copy because the caller's view need not last until the End call.
    struct Level {
        nlohmann::json value;
        std::string name;
    };
    void Put(std::string_view name, nlohmann::json value);
    void Pop();

    // The innermost open container is at the back; empty outside Write.
    std::vector<Level> _stack;
};

}  // namespace engine
