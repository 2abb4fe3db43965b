// The one declaration of a component's or asset's data fields.
//
// A class lists its fields in `void Fields(FieldVisitor& v)`:
//     v.Field("_pageType", _pageType);
//     v.Field("_image", _image);          // Ref<Image>: path inside the template
//     v.Field("_buttonClip", _clip);      // shared_ptr<AudioClip>: resource path
// and each visitor (template reader, dumper, cloner) does its own thing with
// them. Composite kinds - enumerations, handles, assets, arrays, records and
// optionals - are taken apart here into a few virtual primitives.
#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class GameObject;

// What a handle field may point at: an object, or a component of a type.
struct RefTarget {
    std::string_view typeName;  // for messages
    bool isComponent = false;
    // The referenced object on `object` (the object itself, or its component
    // of the wanted type), or null.
    Object* (*pick)(GameObject& object) = nullptr;
    // Whether `object` is acceptable for this field.
    bool (*accepts)(Object* object) = nullptr;
    // The scene object that `object` (a game object or component) is on.
    GameObject* (*ownerOf)(Object* object) = nullptr;
};

struct AssetTarget {
    std::string_view typeName;
    bool (*accepts)(const Asset* asset) = nullptr;
    // Registered asset types by name are loaded through Resources; the
    // static type lets the loader pick the right kind for a path.
    const std::type_info* type = nullptr;
};

namespace detail {
std::string_view TypeNameForRef(const std::type_info& type);
GameObject* OwnerOfObject(Object* object);
Object* PickGameObject(GameObject& object);
template <class T>
Object* PickComponent(GameObject& object);
}  // namespace detail

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v)
{
    t.Fields(v);
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    // True for visitors that write into the fields (template reader, clone
    // target); false for those that only look (dump, clone source).
    virtual bool IsReading() const = 0;

    virtual void Field(std::string_view name, bool& value) = 0;
    virtual void Field(std::string_view name, std::int32_t& value) = 0;
    virtual void Field(std::string_view name, std::int64_t& value) = 0;
    virtual void Field(std::string_view name, float& value) = 0;
    virtual void Field(std::string_view name, double& value) = 0;
    virtual void Field(std::string_view name, std::string& value) = 0;
    virtual void Field(std::string_view name, Vector2& value) = 0;
    virtual void Field(std::string_view name, Vector3& value) = 0;
    virtual void Field(std::string_view name, Vector4& value) = 0;
    virtual void Field(std::string_view name, Color& value) = 0;

    // A number with the range its field accepts (both ends included). A
    // reader refuses a value outside it, or one that is not a number, with an
    // error naming the field and the value; the field keeps what it had.
    template <class N>
    requires std::is_arithmetic_v<N> &&
        (!std::is_same_v<N, bool>)void Field(std::string_view name, N& value, N minimum, N maximum)
    {
        const N before = value;
        Field(name, value);
        if (IsReading() && !(value >= minimum && value <= maximum)) {
            OutOfRange(name, static_cast<double>(value), static_cast<double>(minimum), static_cast<double>(maximum));
            value = before;
        }
    }

    template <NamedEnum E>
    void Field(std::string_view name, E& value)
    {
        auto raw = static_cast<std::int64_t>(value);
        EnumField(name, raw, EnumInfoOf<E>());
        value = static_cast<E>(raw);
    }

    template <class T>
    void Field(std::string_view name, Ref<T>& ref)
    {
        ObjectId id = ref.Id();
        RefField(name, id, RefTargetOf<T>());
        ref = Ref<T>::FromId(id);
    }

    template <class T>
    requires std::is_base_of_v<Asset, T>
    void Field(std::string_view name, std::shared_ptr<T>& asset)
    {
        std::shared_ptr<Asset> erased = asset;
        static const AssetTarget target{
            detail::TypeNameForRef(typeid(T)),
            [](const Asset* a) { return a == nullptr || dynamic_cast<const T*>(a) != nullptr; }, &typeid(T)};
        AssetField(name, erased, target);
        asset = std::dynamic_pointer_cast<T>(erased);
    }

    template <class T>
    void Field(std::string_view name, std::vector<T>& values)
    {
        static_assert(!std::is_same_v<T, bool>, "std::vector<bool> has no element references; use int32");
        std::size_t size = values.size();
        if (BeginArray(name, size)) {
            if (IsReading()) {
                values.resize(size);
            }
            for (std::size_t i = 0; i < values.size(); ++i) {
                Field(std::string_view{}, values[i]);
            }
            EndArray();
        }
    }

    template <class T>
    requires HasFields<T>
    void Field(std::string_view name, T& record)
    {
        if (BeginRecord(name)) {
            record.Fields(*this);
            EndRecord();
        }
    }

    template <class T>
    void Field(std::string_view name, std::optional<T>& value)
    {
        bool hasValue = value.has_value();
        if (BeginOptional(name, hasValue)) {
            if (!value) {
                value.emplace();
            }
            Field(name, *value);
            EndOptional();
        } else if (IsReading()) {
            value.reset();
        }
    }

    template <class T>
    static const RefTarget& RefTargetOf()
    {
        static const RefTarget target = [] {
            RefTarget t;
            t.typeName = detail::TypeNameForRef(typeid(T));
            t.isComponent = !std::is_same_v<T, GameObject>;
            if constexpr (std::is_same_v<T, GameObject>) {
                t.pick = &detail::PickGameObject;
            } else {
                t.pick = &detail::PickComponent<T>;
            }
            t.accepts = [](Object* o) { return o == nullptr || dynamic_cast<T*>(o) != nullptr; };
            t.ownerOf = &detail::OwnerOfObject;
            return t;
        }();
        return target;
    }

protected:
    // A field just read holds a value outside its range. Readers that report
    // errors say so; the default ignores it (the value is put back either way).
    virtual void OutOfRange(std::string_view /*name*/, double /*value*/, double /*minimum*/, double /*maximum*/) {}
    // Inside an array the name is empty and each call takes the next element.
    virtual void EnumField(std::string_view name, std::int64_t& value, const EnumInfo& info) = 0;
    virtual void RefField(std::string_view name, ObjectId& id, const RefTarget& target) = 0;
    virtual void AssetField(std::string_view name, std::shared_ptr<Asset>& asset, const AssetTarget& target) = 0;
    // Return false to skip the contents (absent in the source, or an error).
    // A reader sets `size` to the number of elements it has.
    virtual bool BeginArray(std::string_view name, std::size_t& size) = 0;
    virtual void EndArray() = 0;
    virtual bool BeginRecord(std::string_view name) = 0;
    virtual void EndRecord() = 0;
    // A reader sets `hasValue`; returns whether a value follows.
    virtual bool BeginOptional(std::string_view name, bool& hasValue) = 0;
    virtual void EndOptional() = 0;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine::detail {
template <class T>
Object* PickComponent(GameObject& object)
{
    return object.GetComponent<T>();
}
}  // namespace engine::detail
