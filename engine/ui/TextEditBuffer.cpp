/*
 * Edits one line of UTF-8 through two byte offsets, caret and anchor, which are equal when nothing
 * is selected. Typing and deleting first erase a selection if there is one, then work at the
 * single offset left. Boundaries come from the grapheme and word functions in `text`, so no code
 * here steps by single bytes. A composition is held beside the text and joined to it only in
 * `DisplayText`.
 */
#include "engine/ui/TextEditBuffer.h"

#include "engine/text/TextBoundaries.h"

#include <algorithm>

namespace engine {

void TextEditBuffer::SetText(std::string_view text)
{
    _text = text::CleanSingleLine(text);
    if (_maxLength > 0) {
        _text.resize(text::GraphemePrefix(_text, _maxLength));
    }
    _caret = _anchor = _text.size();
    _composition.clear();
    _compositionCursor = 0;
}

void TextEditBuffer::SetMaxLength(int graphemes)
{
    _maxLength = std::max(graphemes, 0);
    if (_maxLength > 0 && text::CountGraphemes(_text) > _maxLength) {
        _text.resize(text::GraphemePrefix(_text, _maxLength));
        // The new end is a cluster boundary, so an offset pulled back to it is still on one.
        _caret = std::min(_caret, _text.size());
        _anchor = std::min(_anchor, _text.size());
    }
}

std::pair<std::size_t, std::size_t> TextEditBuffer::Selection() const
{
    return {std::min(_caret, _anchor), std::max(_caret, _anchor)};
}

std::string_view TextEditBuffer::SelectedText() const
{
    const auto [start, end] = Selection();
    return std::string_view(_text).substr(start, end - start);
}

void TextEditBuffer::SetCaret(std::size_t offset, EditExtent extent)
{
    _caret = text::SnapToGrapheme(_text, std::min(offset, _text.size()));
    if (extent == EditExtent::Move) {
        _anchor = _caret;
    }
}

void TextEditBuffer::MoveLeft(EditStep step, EditExtent extent)
{
    // Only a plain character move collapses: with 2 to 5 selected it goes to 2, whichever end
    // holds the caret. Word moves and selecting moves start from the caret.
    if (extent == EditExtent::Move && HasSelection() && step == EditStep::Character) {
        // An arrow collapses a selection to its near end.
        SetCaret(Selection().first);
        return;
    }
    SetCaret(step == EditStep::Word ? text::PreviousWordStart(_text, _caret) : text::PreviousGrapheme(_text, _caret),
             extent);
}

void TextEditBuffer::MoveRight(EditStep step, EditExtent extent)
{
    if (extent == EditExtent::Move && HasSelection() && step == EditStep::Character) {
        SetCaret(Selection().second);
        return;
    }
    SetCaret(step == EditStep::Word ? text::NextWordEnd(_text, _caret) : text::NextGrapheme(_text, _caret), extent);
}

// In "foo, bar", offset 1 selects 0 to 3, and so does offset 3, where the word ends; offset 4 lies
// in the gap and selects 3 to 5.
void TextEditBuffer::SelectWordAt(std::size_t offset)
{
    offset = text::SnapToGrapheme(_text, std::min(offset, _text.size()));
    // The next word, when the offset lies inside it.
    std::size_t end = text::NextWordEnd(_text, offset);
    std::size_t start = text::PreviousWordStart(_text, end);
    if (start > offset || end <= offset) {
        // With no word after the offset, the gap runs to the end of the text.
        const std::size_t gapEnd = start > offset ? start : _text.size();
        const std::size_t before = text::PreviousWordStart(_text, offset);
        const std::size_t beforeEnd = text::NextWordEnd(_text, before);
        if (before < offset && beforeEnd == offset) {
            // The word that ends here.
            start = before;
            end = beforeEnd;
        } else {
            // The spaces and punctuation between two words.
            start = beforeEnd < offset ? beforeEnd : 0;
            end = gapEnd;
        }
    }
    // The first call puts both ends at the start; the second moves only the caret.
    SetCaret(start);
    SetCaret(end, EditExtent::Select);
}

void TextEditBuffer::MoveHome(EditExtent extent)
{
    SetCaret(0, extent);
}

void TextEditBuffer::MoveEnd(EditExtent extent)
{
    SetCaret(_text.size(), extent);
}

void TextEditBuffer::SelectAll()
{
    _anchor = 0;
    _caret = _text.size();
}

bool TextEditBuffer::EraseSelection()
{
    if (!HasSelection()) {
        return false;
    }
    const auto [start, end] = Selection();
    _text.erase(start, end - start);
    _caret = _anchor = start;
    return true;
}

bool TextEditBuffer::Insert(std::string_view typed)
{
    _composition.clear();
    _compositionCursor = 0;
    std::string clean = text::CleanSingleLine(typed);
    // Erased before counting, so the selection's room is free again: at a limit of 5, "hello" with
    // "ell" selected has room for 3.
    const bool erased = EraseSelection();
    if (_maxLength > 0) {
        const int room = _maxLength - text::CountGraphemes(_text);
        clean.resize(text::GraphemePrefix(clean, std::max(room, 0)));
    }
    if (clean.empty()) {
        // Input that is empty once cleaned or cut still deletes the selection, which counts as a
        // change; a dropped composition does not.
        return erased;
    }
    _text.insert(_caret, clean);
    // Typed text may join a cluster with what stands beside it (a letter
    // typed before a combining mark): the caret goes to the end of that
    // cluster, never inside it.
    const std::size_t end = _caret + clean.size();
    const std::size_t snapped = text::SnapToGrapheme(_text, end);
    // An "e" typed at 0 before a two-byte combining accent ends at 1, inside the new cluster; the
    // snap gives 0 and the caret goes to 3.
    _caret = _anchor = snapped == end ? end : text::NextGrapheme(_text, snapped);
    return true;
}

bool TextEditBuffer::Backspace(EditStep step)
{
    if (EraseSelection()) {
        return true;
    }
    if (_caret == 0) {
        return false;
    }
    const std::size_t start =
        step == EditStep::Word ? text::PreviousWordStart(_text, _caret) : text::PreviousGrapheme(_text, _caret);
    _text.erase(start, _caret - start);
    _caret = _anchor = start;
    return true;
}

bool TextEditBuffer::Delete(EditStep step)
{
    if (EraseSelection()) {
        return true;
    }
    if (_caret >= _text.size()) {
        return false;
    }
    const std::size_t end =
        step == EditStep::Word ? text::NextWordEnd(_text, _caret) : text::NextGrapheme(_text, _caret);
    // The caret can stay, since the bytes removed lie after it.
    _text.erase(_caret, end - _caret);
    return true;
}

void TextEditBuffer::SetComposition(std::string_view composition, int cursor)
{
    std::string clean = text::CleanSingleLine(composition);
    // Only the update that starts a composition erases the selection. Later ones just replace the
    // composition, and ending it does not bring the erased text back.
    if (!clean.empty() && _composition.empty()) {
        EraseSelection();
    }
    _composition = std::move(clean);
    _compositionCursor = text::CodePointOffset(_composition, std::max(cursor, 0));
}

std::string TextEditBuffer::DisplayText() const
{
    if (_composition.empty()) {
        return _text;
    }
    std::string shown = _text;
    shown.insert(_caret, _composition);
    return shown;
}

}  // namespace engine
