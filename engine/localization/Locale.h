// A locale: a BCP 47 language tag ("en", "pt-BR", "sr-Latn"). Codes are
// kept as written in the locale list; comparisons ignore letter case, as
// the tags themselves do.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Locale {
public:
    Locale() = default;
    explicit Locale(std::string code) : _code(std::move(code)) {}

    const std::string& Code() const { return _code; }
    bool IsEmpty() const { return _code.empty(); }
    // The primary language subtag ("pt" of "pt-BR"), lower case.
    std::string Language() const;

    bool operator==(const Locale& other) const;

private:
    std::string _code;
};

// Whether `code` is a well-formed language tag of the shape the app uses: a
// primary subtag of 2 to 3 letters (or 5 to 8), then subtags of 1 to 8 letters
// or digits, separated by "-". Bounded at 35 characters.
bool IsValidLocaleCode(std::string_view code);

// A desktop locale setting ("de_DE.UTF-8", "sr_RS@latin", "C") as a language
// tag ("de-DE", "sr-RS"), or nothing for "C", "POSIX" and malformed values.
std::optional<std::string> LocaleCodeFromPosix(std::string_view value);

}  // namespace engine
