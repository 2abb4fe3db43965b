// Where text may be split without cutting what a reader sees as one
// character: grapheme clusters (a letter with its combining marks, a flag,
// a family emoji) and words, by the Unicode rules as utf8proc implements
// them. Offsets are bytes into UTF-8 text; bytes that are not valid UTF-8
// count as one character each, so walking always advances.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

// Every grapheme boundary of `text`, from 0 to its size, ascending.
std::vector<std::size_t> GraphemeBoundaries(std::string_view text);
int CountGraphemes(std::string_view text);

// The nearest boundary after `at` (the size at the end) and before it
// (0 at the start). `at` need not be a boundary itself.
std::size_t NextGrapheme(std::string_view text, std::size_t at);
std::size_t PreviousGrapheme(std::string_view text, std::size_t at);
// The boundary at or before `at`.
std::size_t SnapToGrapheme(std::string_view text, std::size_t at);
// The longest prefix of `text` of at most `count` grapheme clusters.
std::size_t GraphemePrefix(std::string_view text, int count);

// Word jumps as text fields make them: forward to the end of the next word
// (skipping what separates words first), backward to the start of the
// previous one. A word is a run of letters, digits and marks.
std::size_t NextWordEnd(std::string_view text, std::size_t at);
std::size_t PreviousWordStart(std::string_view text, std::size_t at);

// `text` as valid UTF-8 (invalid bytes become U+FFFD) without control
// characters: line breaks, tabs and the like are removed.
std::string CleanSingleLine(std::string_view text);

// The byte offset after `count` code points of `text` (its size when it has
// fewer).
std::size_t CodePointOffset(std::string_view text, int count);

}  // namespace engine::text
