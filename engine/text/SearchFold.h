// Text as a search compares it: compatibility-decomposed (NFKD), combining
// marks removed and case folded, so that "Café", "CAFE" and "cafe" read
// alike, and "Їжак" matches "іжак". ASCII takes a fast path of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::text {

// The folded form of `text` (invalid UTF-8 bytes fold to U+FFFD).
std::string FoldForSearch(std::string_view text);
// Appends the folded form of `text` to `out`.
void AppendFolded(std::string_view text, std::string& out);

// A folded text that remembers where each of its bytes came from, to map a
// match back onto the original (highlighting).
class FoldedText {
public:
    FoldedText() = default;
    explicit FoldedText(std::string_view source);

    const std::string& Folded() const { return _folded; }
    // The bytes of the source behind folded bytes [start, start + length),
    // widened to whole grapheme clusters of the source.
    std::pair<std::size_t, std::size_t> SourceRange(std::size_t start, std::size_t length) const;
    // The first match of an already folded `query` in the source, as a
    // source byte range; empty (npos, 0) when there is none.
    std::pair<std::size_t, std::size_t> FindInSource(std::string_view foldedQuery) const;

private:
    std::string _source;
    std::string _folded;
    // For each folded byte: the source code point it came from.
    std::vector<std::uint32_t> _sourceStart;
    std::vector<std::uint32_t> _sourceEnd;
};

}  // namespace engine::text
