// Names of enumerators, for templates ("Mods"), dumps and log lines.
//
// An enumeration takes part by declaring, in its own namespace,
//     constexpr auto EnumEntries(MyEnum) { return std::array{ std::pair{MyEnum::A, "A"sv}, ... }; }
// which is found by argument-dependent lookup.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// The unqualified, readable name of a type ("PageType"), interned.
std::string_view TypeNameForRef(const std::type_info& type);
}  // namespace detail

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e)
{
    EnumEntries(e);
};

// Type-erased view of one enumeration, for visitors. The type name defaults
// to the enumeration's unqualified class name, for messages.
struct EnumInfo {
    std::string_view typeName;
    std::vector<std::pair<std::int64_t, std::string_view>> entries;

    std::optional<std::int64_t> ValueOf(std::string_view name) const;
    // The enumerator's name, or the number in decimal when it has none.
    std::string NameOf(std::int64_t value) const;
};

template <NamedEnum E>
const EnumInfo& EnumInfoOf(std::string_view typeName = {})
{
    static const EnumInfo info = [&] {
        EnumInfo result;
        result.typeName = typeName.empty() ? detail::TypeNameForRef(typeid(E)) : typeName;
        // E{} only picks the overload; it need not be one of the values.
        for (const auto& [value, name] : EnumEntries(E{})) {  // NOLINT(bugprone-invalid-enum-default-initialization)
            result.entries.emplace_back(static_cast<std::int64_t>(value), std::string_view(name));
        }
        return result;
    }();
    return info;
}

// "Exit" for PageType::Exit; the number when the value has no name.
template <NamedEnum E>
std::string EnumName(E value)
{
    return EnumInfoOf<E>().NameOf(static_cast<std::int64_t>(value));
}

template <NamedEnum E>
std::optional<E> EnumParse(std::string_view name)
{
    if (auto value = EnumInfoOf<E>().ValueOf(name)) {
        return static_cast<E>(*value);
    }
    return std::nullopt;
}

}  // namespace engine
