// The text of a one-line input field and what editing does to it: a caret
// and a selection (anchor to caret), moves by grapheme cluster or by word,
// deletion, typing and pasting (line breaks and control characters
// removed), a maximum length in grapheme clusters, and the composition an
// input method shows at the caret until it commits. Offsets are bytes into
// the UTF-8 text and always lie on grapheme boundaries. Knows nothing of
// drawing or of the platform: the input field drives it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

enum class EditStep { Character, Word };
enum class EditExtent { Move, Select };

class TextEditBuffer {
public:
    const std::string& Text() const { return _text; }
    // Replaces the text (cleaned and cut to the maximum length); the caret
    // goes to the end, the selection and any composition are dropped.
    void SetText(std::string_view text);

    // 0: no limit. A lower limit cuts the text now.
    int MaxLength() const { return _maxLength; }
    void SetMaxLength(int graphemes);

    std::size_t Caret() const { return _caret; }
    std::size_t Anchor() const { return _anchor; }
    bool HasSelection() const { return _caret != _anchor; }
    // The selected range, start before end.
    std::pair<std::size_t, std::size_t> Selection() const;
    std::string_view SelectedText() const;

    // Places the caret at `offset` (snapped to the cluster boundary at or
    // before it), keeping the anchor when selecting.
    void SetCaret(std::size_t offset, EditExtent extent = EditExtent::Move);
    void MoveLeft(EditStep step, EditExtent extent);
    void MoveRight(EditStep step, EditExtent extent);
    void MoveHome(EditExtent extent);
    void MoveEnd(EditExtent extent);
    void SelectAll();
    // Selects the word at `offset` (a double press there): the word it lies
    // in or ends, else the run of spaces and punctuation it lies in.
    void SelectWordAt(std::size_t offset);

    // Typing or pasting: replaces the selection with `typed`, cleaned to one
    // line and cut to what the maximum length still allows. False when
    // nothing changed.
    bool Insert(std::string_view typed);
    // Removes the selection, or the cluster (word) before or after the
    // caret. False when there was nothing to remove.
    bool Backspace(EditStep step);
    bool Delete(EditStep step);

    // The input method's text being composed, shown at the caret and not
    // yet part of the text; `cursor` counts code points into it. An empty
    // text ends the composition. Starting one replaces the selection.
    void SetComposition(std::string_view composition, int cursor);
    const std::string& Composition() const { return _composition; }
    bool IsComposing() const { return !_composition.empty(); }
    // Where the composition's own cursor is, in bytes into it.
    std::size_t CompositionCursor() const { return _compositionCursor; }

    // What the field shows: the text with the composition at the caret.
    std::string DisplayText() const;

private:
    // Removes the selected range; the caret lands at its start.
    bool EraseSelection();

    std::string _text;
    std::size_t _caret = 0;
    std::size_t _anchor = 0;
    int _maxLength = 0;
    std::string _composition;
    std::size_t _compositionCursor = 0;
};

}  // namespace engine
