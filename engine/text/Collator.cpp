/*
 * Orders text by one ICU collator, opened in the constructor and closed in the destructor. Compare
 * gives that collator two UTF-8 strings directly, while SortKey first converts its text to UTF-16
 * and has ICU write a byte key. If no collator could be opened, both fall back to the plain bytes
 * of the text, so sorting by keys and sorting by Compare still agree.
 */
#include "engine/text/Collator.h"

#include "engine/core/Log.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <vector>

namespace engine::text {
namespace {

// UTF-8 as ICU's UTF-16; invalid bytes become U+FFFD.
std::vector<UChar> ToUtf16(std::string_view utf8)
{
    // UTF-8 never yields more UTF-16 units than it has bytes (a four-byte emoji gives two), so
    // this fits with one unit left for the terminator.
    std::vector<UChar> out(utf8.size() + 1);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) {
        length = 0;
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
}

}  // namespace

// Keeps ICU's types out of the header.
struct Collator::Handle {
    UCollator* collator = nullptr;
};

Collator::Collator(std::string_view languageTag) : _handle(std::make_unique<Handle>())
{
    std::string locale(languageTag);
    // ICU separates locale parts with underscores: "pt-BR" becomes "pt_BR".
    for (char& c : locale) {
        if (c == '-') {
            c = '_';
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    _handle->collator = ucol_open(locale.c_str(), &status);
    // Falling back to root rules for an unlisted language is only a warning in ICU, which
    // U_FAILURE does not count, so that case logs nothing.
    if (U_FAILURE(status)) {
        Log::ErrorFormat("no collation rules for '{}' ({}); sorting by the root rules", languageTag.substr(0, 40),
                         u_errorName(status));
        // ICU functions return at once when handed a failed status, so it must be reset before the
        // second open.
        status = U_ZERO_ERROR;
        _handle->collator = ucol_open("", &status);
    }
}

Collator::~Collator()
{
    if (_handle->collator != nullptr) {
        ucol_close(_handle->collator);
    }
}

std::string Collator::SortKey(std::string_view utf8) const
{
    if (_handle->collator == nullptr) {
        return std::string(utf8);
    }
    const std::vector<UChar> text = ToUtf16(utf8);
    // A first guess at the key's size: three units give 28 bytes.
    std::string key(text.size() * 4 + 16, '\0');
    int32_t length = ucol_getSortKey(_handle->collator, text.data(), static_cast<int32_t>(text.size()),
                                     reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    // ICU returns the full length needed even when the buffer is too small, so one retry at that
    // length is enough.
    if (length > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<std::size_t>(length));
        length = ucol_getSortKey(_handle->collator, text.data(), static_cast<int32_t>(text.size()),
                                 reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    }
    // The key ends in a zero byte, which adds nothing to comparisons.
    key.resize(length > 0 ? static_cast<std::size_t>(length) - 1 : 0);
    return key;
}

int Collator::Compare(std::string_view a, std::string_view b) const
{
    if (_handle->collator == nullptr) {
        return a.compare(b);
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = ucol_strcollUTF8(_handle->collator, a.data(), static_cast<int32_t>(a.size()),
                                                     b.data(), static_cast<int32_t>(b.size()), &status);
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

}  // namespace engine::text
