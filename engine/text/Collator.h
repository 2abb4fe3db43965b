// Ordering of text by a language's collation rules (ICU's collator): in
// German "Ä" sorts with "A", in Polish "Ł" after "L", in Ukrainian "Є"
// after "Е". Sort keys make sorting many texts cheap: compare the keys as
// bytes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine::text {

class Collator {
public:
    // The rules of `languageTag` ("de", "pt-BR"); the root rules when the
    // language has none of its own or the collator cannot be opened.
    explicit Collator(std::string_view languageTag);
    ~Collator();
    Collator(const Collator&) = delete;
    Collator& operator=(const Collator&) = delete;

    // A key that compares (as bytes) as the text collates.
    std::string SortKey(std::string_view utf8) const;
    // Negative, zero or positive as `a` sorts before, with or after `b`.
    int Compare(std::string_view a, std::string_view b) const;

private:
    struct Handle;
    std::unique_ptr<Handle> _handle;
};

}  // namespace engine::text
