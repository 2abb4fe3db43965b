/*
 * Folds text one code point at a time through FoldOne, which the plain functions and FoldedText
 * share, so a query and a text folded by either come out alike. FoldedText also records, for each
 * folded byte, the source range of its code point. A match found in the folded bytes is mapped
 * back through those ranges, then widened to grapheme boundaries of the source.
 */
#include "engine/text/SearchFold.h"

#include "engine/text/TextBoundaries.h"

#include <utf8proc.h>

namespace engine::text {
namespace {

// Decomposition has to come with mark stripping: it splits "é" into "e" and an accent, and the
// accent is then dropped. Case folding can lengthen text, as "ß" becomes "ss".
constexpr utf8proc_option_t kFoldOptions =
    static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT | UTF8PROC_CASEFOLD | UTF8PROC_STRIPMARK);

// Folds the code point at `at` onto `out`; returns the source bytes read.
std::size_t FoldOne(std::string_view text, std::size_t at, std::string& out)
{
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
        out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
        return 1;
    }
    utf8proc_int32_t codePoint = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                                     static_cast<utf8proc_ssize_t>(text.size() - at), &codePoint);
    std::size_t read = 1;
    // An invalid byte is read alone, so the callers' loops still advance.
    if (length <= 0) {
        codePoint = 0xFFFD;
    } else {
        read = static_cast<std::size_t>(length);
    }
    // No code point decomposes and folds to more than a handful.
    utf8proc_int32_t decomposed[32];
    int boundClass = 0;
    const utf8proc_ssize_t count = utf8proc_decompose_char(codePoint, decomposed, 32, kFoldOptions, &boundClass);
    // On an error or an overfull buffer nothing is appended, but the source bytes still count as
    // read.
    if (count < 0 || count > 32) {
        return read;
    }
    // A combining mark standing as its own code point gives a count of zero and adds nothing.
    for (utf8proc_ssize_t i = 0; i < count; ++i) {
        utf8proc_uint8_t encoded[4];
        const auto bytes = utf8proc_encode_char(decomposed[i], encoded);
        out.append(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(bytes));
    }
    return read;
}

}  // namespace

void AppendFolded(std::string_view text, std::string& out)
{
    std::size_t at = 0;
    while (at < text.size()) {
        at += FoldOne(text, at, out);
    }
}

std::string FoldForSearch(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    AppendFolded(text, folded);
    return folded;
}

FoldedText::FoldedText(std::string_view source) : _source(source)
{
    std::size_t at = 0;
    while (at < _source.size()) {
        const std::size_t before = _folded.size();
        const std::size_t read = FoldOne(_source, at, _folded);
        // Both vectors stay as long as the folded text. For "Éa", the folded "e" gets source range
        // 0 to 2 and "a" gets 2 to 3; a stripped mark gets no entry.
        _sourceStart.insert(_sourceStart.end(), _folded.size() - before, static_cast<std::uint32_t>(at));
        _sourceEnd.insert(_sourceEnd.end(), _folded.size() - before, static_cast<std::uint32_t>(at + read));
        at += read;
    }
}

std::pair<std::size_t, std::size_t> FoldedText::SourceRange(std::size_t start, std::size_t length) const
{
    if (length == 0 || start + length > _folded.size()) {
        return {std::string::npos, 0};
    }
    const std::size_t from = SnapToGrapheme(_source, _sourceStart[start]);
    // This end can fall before a stripped mark. With "cafe" plus a combining acute (6 bytes),
    // matching "cafe" ends at 4, inside the cluster that starts at 3, so the end moves to 6.
    std::size_t to = _sourceEnd[start + length - 1];
    // Marks after the last letter belong to it.
    if (SnapToGrapheme(_source, to) != to) {
        to = NextGrapheme(_source, to);
    }
    return {from, to - from};
}

std::pair<std::size_t, std::size_t> FoldedText::FindInSource(std::string_view foldedQuery) const
{
    if (foldedQuery.empty()) {
        return {std::string::npos, 0};
    }
    const std::size_t found = _folded.find(foldedQuery);
    if (found == std::string::npos) {
        return {std::string::npos, 0};
    }
    // A match may cover part of a code point's folded form: "s" found in "ß" still yields both
    // source bytes.
    return SourceRange(found, foldedQuery.size());
}

}  // namespace engine::text
