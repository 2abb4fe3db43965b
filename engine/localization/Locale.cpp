/*
 * Compares and checks language tags as plain ASCII text, without looking them up in any registry.
 * LocaleCodeFromPosix rewrites a desktop setting into tag form and then puts it through
 * IsValidLocaleCode, so a returned code has passed the same check as a listed one.
 */
#include "engine/localization/Locale.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

char Lower(char c)
{
    // tolower is undefined for negative values, which a plain char above 127 can be.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool IsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAlnum(char c)
{
    return IsAlpha(c) || (c >= '0' && c <= '9');
}

}  // namespace

std::string Locale::Language() const
{
    // Without a dash, find returns npos and substr takes the whole code.
    std::string language = _code.substr(0, _code.find('-'));
    std::transform(language.begin(), language.end(), language.begin(), Lower);
    return language;
}

bool Locale::operator==(const Locale& other) const
{
    return EqualsIgnoringCase(_code, other._code);
}

bool IsValidLocaleCode(std::string_view code)
{
    if (code.empty() || code.size() > 35) {
        return false;
    }
    bool isFirst = true;
    while (true) {
        const std::size_t dash = code.find('-');
        const std::string_view subtag = code.substr(0, dash);
        if (subtag.empty() || subtag.size() > 8) {
            return false;
        }
        if (isFirst) {
            // "de" and "fil" pass as the first subtag; "x" and "latn" fail on their length.
            if (!std::all_of(subtag.begin(), subtag.end(), IsAlpha) || subtag.size() == 1 || subtag.size() == 4) {
                return false;
            }
        } else if (!std::all_of(subtag.begin(), subtag.end(), IsAlnum)) {
            return false;
        }
        isFirst = false;
        if (dash == std::string_view::npos) {
            return true;
        }
        code.remove_prefix(dash + 1);
    }
}

std::optional<std::string> LocaleCodeFromPosix(std::string_view value)
{
    // language[_territory][.codeset][@modifier]
    value = value.substr(0, value.find_first_of(".@"));
    // The codeset is already cut off here, so "C.UTF-8" also counts as "C".
    if (value.empty() || value == "C" || value == "POSIX") {
        return std::nullopt;
    }
    std::string code(value);
    std::replace(code.begin(), code.end(), '_', '-');
    if (!IsValidLocaleCode(code)) {
        return std::nullopt;
    }
    return code;
}

}  // namespace engine
