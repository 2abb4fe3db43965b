/*
 * Splits UTF-8 text at grapheme and word boundaries by decoding it one code point at a time.
 * GraphemeBoundaries builds the sorted list of offsets that the cluster and word functions then
 * search, so each such call walks the whole text. That list is never empty and starts at 0, which
 * the searches rely on. CleanSingleLine and CodePointOffset work on code points instead and do not
 * use it.
 */
#include "engine/text/TextBoundaries.h"

#include <utf8proc.h>

#include <algorithm>

namespace engine::text {
namespace {

// The length is at least 1, which keeps every loop that adds it moving forward.
struct Decoded {
    utf8proc_int32_t codePoint = 0;
    std::size_t length = 1;
};

// One code point at `at`; an invalid sequence reads as U+FFFD of one byte.
Decoded DecodeAt(std::string_view text, std::size_t at)
{
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at);
    utf8proc_int32_t codePoint = 0;
    const utf8proc_ssize_t length =
        utf8proc_iterate(bytes, static_cast<utf8proc_ssize_t>(text.size() - at), &codePoint);
    if (length <= 0) {
        return {0xFFFD, 1};
    }
    return {codePoint, static_cast<std::size_t>(length)};
}

// Connector punctuation counts as part of a word but dashes do not: "foo_bar" is one word,
// "foo-bar" two.
bool IsWordCharacter(utf8proc_int32_t codePoint)
{
    switch (utf8proc_category(codePoint)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
    case UTF8PROC_CATEGORY_PC:
        return true;
    default:
        return false;
    }
}

// Whether the cluster starting at `at` belongs to a word (its first code
// point decides).
bool IsWordAt(std::string_view text, std::size_t at)
{
    return IsWordCharacter(DecodeAt(text, at).codePoint);
}

}  // namespace

std::vector<std::size_t> GraphemeBoundaries(std::string_view text)
{
    std::vector<std::size_t> boundaries{0};
    // Carries context between calls, since a pair of code points is not always enough: four
    // regional indicators in a row must split into two flags, not one cluster or four.
    utf8proc_int32_t state = 0;
    utf8proc_int32_t previous = -1;
    std::size_t at = 0;
    while (at < text.size()) {
        const Decoded decoded = DecodeAt(text, at);
        // The first code point has no predecessor, and its boundary, 0, is already in the list.
        if (previous >= 0 && utf8proc_grapheme_break_stateful(previous, decoded.codePoint, &state)) {
            boundaries.push_back(at);
        }
        previous = decoded.codePoint;
        at += decoded.length;
    }
    // For empty text the end is 0 again, so adding it would duplicate the entry.
    if (!text.empty()) {
        boundaries.push_back(text.size());
    }
    return boundaries;
}

int CountGraphemes(std::string_view text)
{
    // There is one more boundary than there are clusters: "ab" gives 0, 1, 2 and so 2, and empty
    // text gives 0.
    return static_cast<int>(GraphemeBoundaries(text).size()) - 1;
}

std::size_t NextGrapheme(std::string_view text, std::size_t at)
{
    const auto boundaries = GraphemeBoundaries(text);
    // Finds the first boundary strictly greater. For "e" plus a combining acute plus "x", the
    // boundaries are 0, 3, 4: both 0 and 1 lead to 3, and 3 leads to 4.
    const auto it = std::upper_bound(boundaries.begin(), boundaries.end(), at);
    return it != boundaries.end() ? *it : text.size();
}

std::size_t PreviousGrapheme(std::string_view text, std::size_t at)
{
    const auto boundaries = GraphemeBoundaries(text);
    // The first boundary not less than the offset is found, so the one before it is strictly less.
    // With boundaries 0, 3, 4, offset 3 gives 0 and offset 4 gives 3.
    const auto it = std::lower_bound(boundaries.begin(), boundaries.end(), at);
    return it != boundaries.begin() ? *std::prev(it) : 0;
}

std::size_t SnapToGrapheme(std::string_view text, std::size_t at)
{
    const auto boundaries = GraphemeBoundaries(text);
    // An offset already on a boundary comes back unchanged, since the step back lands on it; one
    // past the end gives the text's size.
    const auto it = std::upper_bound(boundaries.begin(), boundaries.end(), at);
    return it != boundaries.begin() ? *std::prev(it) : 0;
}

std::size_t GraphemePrefix(std::string_view text, int count)
{
    // A negative count must stop here, as the cast below would turn it into a huge one.
    if (count <= 0) {
        return 0;
    }
    const auto boundaries = GraphemeBoundaries(text);
    // The last index equals the number of clusters, so a larger count yields the whole text.
    const auto index = std::min(static_cast<std::size_t>(count), boundaries.size() - 1);
    return boundaries[index];
}

std::size_t NextWordEnd(std::string_view text, std::size_t at)
{
    const auto boundaries = GraphemeBoundaries(text);
    auto it = std::upper_bound(boundaries.begin(), boundaries.end(), at);
    if (it == boundaries.begin()) {
        return 0;
    }
    // Starts from the cluster holding the offset. In "ab, cd" from 2, the first loop passes the
    // comma and space to 4, and the second passes "cd" to 6.
    std::size_t position = *std::prev(it);
    // Past the separators, then past the word.
    while (position < text.size() && !IsWordAt(text, position)) {
        // The text's size is itself a boundary, so a position below it always has a next one to
        // read.
        position = *std::upper_bound(boundaries.begin(), boundaries.end(), position);
    }
    while (position < text.size() && IsWordAt(text, position)) {
        position = *std::upper_bound(boundaries.begin(), boundaries.end(), position);
    }
    return position;
}

std::size_t PreviousWordStart(std::string_view text, std::size_t at)
{
    const auto boundaries = GraphemeBoundaries(text);
    // Clamping to the size keeps the result a real element, as the last boundary is the size.
    auto it = std::lower_bound(boundaries.begin(), boundaries.end(), std::min(at, text.size()));
    // `it` is the first boundary at or after `at`; step back cluster by
    // cluster, first over separators, then over the word.
    auto index = static_cast<std::size_t>(it - boundaries.begin());
    if (index < boundaries.size() && boundaries[index] > at) {
        // `at` sat inside a cluster: its start counts as the position.
        --index;
    }
    // The cluster before the position starts at the previous index. In "ab, cd", offset 5 goes
    // back to 4, the start of "cd", while offset 4 skips the separators and goes to 0.
    while (index > 0 && !IsWordAt(text, boundaries[index - 1])) {
        --index;
    }
    while (index > 0 && IsWordAt(text, boundaries[index - 1])) {
        --index;
    }
    return boundaries[index];
}

std::string CleanSingleLine(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const Decoded decoded = DecodeAt(text, at);
        const auto category = utf8proc_category(decoded.codePoint);
        // Matching characters are dropped without a space in their place, so "a", newline, "b"
        // becomes "ab". Format characters such as the zero-width joiner are kept, so joined emoji
        // stay whole.
        const bool isLineOrControl =
            category == UTF8PROC_CATEGORY_CC || category == UTF8PROC_CATEGORY_ZL || category == UTF8PROC_CATEGORY_ZP;
        if (!isLineOrControl) {
            utf8proc_uint8_t encoded[4];
            const auto length = utf8proc_encode_char(decoded.codePoint, encoded);
            clean.append(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(length));
        }
        at += decoded.length;
    }
    return clean;
}

std::size_t CodePointOffset(std::string_view text, int count)
{
    std::size_t at = 0;
    // A zero or negative count gives 0. The result may fall inside a grapheme cluster: one code
    // point into "e" plus a combining acute is offset 1.
    for (int i = 0; i < count && at < text.size(); ++i) {
        at += DecodeAt(text, at).length;
    }
    return at;
}

}  // namespace engine::text
