/*
 * Edits text held in a buffer and mirrors it into a label, with separate graphics for caret,
 * selection and composition underline. At most one field has the focus; while it does, LateUpdate
 * takes the queued input events and hands each to Apply, which edits the buffer. Edits end in
 * Changed, which redraws through Refresh and then tells listeners if the text differs. Pointer
 * events focus the field and move the caret by measuring prefixes of the text. Refresh derives all
 * visible parts from the buffer, so it has to follow every change to buffer or focus.
 */
#include "engine/ui/InputField.h"

#include "engine/core/CoreContext.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Desktop.h"
#include "engine/text/TextBoundaries.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/MotionPreference.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// The one field with the keyboard focus.
Ref<InputField> gFocused;

constexpr int kMaxLengthLimit = 100000;
constexpr float kCaretWidth = 3.0f;
constexpr float kUnderlineHeight = 3.0f;
// Lit, then dark, for this long each, as desktops blink by default.
constexpr double kBlinkHalfPeriod = 0.53;

// Tested as a bit of its own, apart from Shift, so the two combine into selecting word by word.
EditStep StepOf(int modifiers)
{
    return (modifiers & EditModifier::Word) != 0 ? EditStep::Word : EditStep::Character;
}

EditExtent ExtentOf(int modifiers)
{
    return (modifiers & EditModifier::Shift) != 0 ? EditExtent::Select : EditExtent::Move;
}

}  // namespace

void InputField::Fields(FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("textLabel", _textLabel);
    visitor.Field("placeholder", _placeholder);
    visitor.Field("caret", _caret);
    visitor.Field("selection", _selection);
    visitor.Field("compositionUnderline", _compositionUnderline);
    visitor.Field("maxLength", _maxLength, 0, kMaxLengthLimit);
    visitor.Field("interactable", _isInteractable);
    // The buffer keeps its own copy of the limit, which reading the field alone would not update.
    if (visitor.IsReading()) {
        _buffer.SetMaxLength(_maxLength);
    }
}

void InputField::SetParts(TextLabel* text, TextLabel* placeholder, Graphic* caret, Graphic* selection,
                          Graphic* compositionUnderline)
{
    _textLabel = text;
    _placeholder = placeholder;
    _caret = caret;
    _selection = selection;
    _compositionUnderline = compositionUnderline;
    // Does the work of Awake again, so parts handed over after Awake are set up too.
    TakeParts();
}

void InputField::Awake()
{
    TakeParts();
}

void InputField::TakeParts()
{
    // Set before the label's text goes in, so that the buffer already knows its limit when the
    // text arrives.
    _buffer.SetMaxLength(_maxLength);
    if (TextLabel* label = _textLabel.Get()) {
        // What the user types is shown as typed, tags and all.
        label->SetRichText(false);
        label->SetWordWrapping(false);
        label->SetHorizontalAlignment(HorizontalAlignment::Left);
        _buffer.SetText(label->Text());
        if (const auto* rect = RectTransform::Cast(&label->GetTransform())) {
            // The label's resting position. Refresh places the label at this value minus the
            // scroll; working from the current position instead would add up the offset with each
            // call.
            _labelX = rect->AnchoredPosition().x;
        }
    }
    Refresh();
}

void InputField::OnEnable()
{
    Refresh();
}

void InputField::OnDisable()
{
    Blur();
}

void InputField::OnDestroy()
{
    // Does nothing when OnDisable has already taken the focus away.
    Blur();
}

InputField* InputField::Focused()
{
    return gFocused.Get();
}

void InputField::SetText(std::string_view text)
{
    // A copy from before the edit, for Changed to compare with. Text set from code therefore
    // notifies listeners too, but setting the same text again does not.
    const std::string before = _buffer.Text();
    _buffer.SetText(text);
    Changed(before);
}

void InputField::SetSelection(std::size_t anchor, std::size_t caret)
{
    // The first call plants the anchor and the second extends from it, so their order matters. The
    // text stays the same, hence Refresh and not Changed.
    _buffer.SetCaret(anchor);
    _buffer.SetCaret(caret, EditExtent::Select);
    Refresh();
}

void InputField::SetMaxLength(int graphemes)
{
    _maxLength = std::clamp(graphemes, 0, kMaxLengthLimit);
    const std::string before = _buffer.Text();
    _buffer.SetMaxLength(_maxLength);
    Changed(before);
}

void InputField::SetInteractable(bool value)
{
    _isInteractable = value;
    if (!value) {
        Blur();
    }
}

void InputField::Focus()
{
    // A field that already has the focus returns here, so OnFocusChanged is not raised twice.
    if (_isFocused || !_isInteractable || !IsActiveAndEnabled()) {
        return;
    }
    if (InputField* other = gFocused.Get(); other != nullptr && other != this) {
        // The other field must let go first: its Blur switches text input off, which would undo
        // the activation below if it ran afterwards.
        other->Blur();
    }
    gFocused = this;
    _isFocused = true;
    _wasPressedThisFrame = false;
    Rect area;
    if (const RectTransform* rect = RectTransform::Cast(&GetTransform())) {
        area = rect->ScreenRect();
    }
    // The host turns this into the platform's text input and, where there
    // is one, its on-screen keyboard.
    CoreContext::ActiveInput().SetTextInputActive(true, area);
    // Late updates are wanted only during focus, as they serve typing and the blinking caret.
    SetWantsLateUpdate(true);
    Refresh();
    // Raised last, when the focus state is complete. A listener may take the focus away again, so
    // callers cannot assume that the field still has it.
    OnFocusChanged.Invoke(true);
}

void InputField::DescribeAccessible(AccessibleNode& node)
{
    node.role = AccessibleRole::TextField;
    node.isFocusable = true;
    node.state.isDisabled = !_isInteractable;
    node.isFocused = node.isFocused || _isFocused;
    // Its labels show the text and the placeholder; they are the field.
    node.children.clear();
    // The placeholder's text is only a fallback for a missing name. It is read even while the
    // placeholder is hidden because the field has text.
    if (const TextLabel* placeholder = _placeholder.Get(); placeholder != nullptr && node.name.empty()) {
        node.name = placeholder->Text();
    }
}

void InputField::Blur()
{
    if (!_isFocused) {
        return;
    }
    // Cleared before anything else, so a listener that calls Blur again returns at once and
    // Refresh hides the decorations.
    _isFocused = false;
    if (gFocused.Get() == this) {
        gFocused.Reset();
    }
    // An unfinished composition is dropped, as platforms do when the field
    // loses the keyboard.
    _buffer.SetComposition({}, 0);
    // OnDisable and OnDestroy lead here as well, so an active context is not taken for granted.
    if (CoreContext::HasActive()) {
        CoreContext::ActiveInput().SetTextInputActive(false);
    }
    SetWantsLateUpdate(false);
    Refresh();
    OnFocusChanged.Invoke(false);
}

// Applies one event to the buffer. The text is compared before and after, so keys that only move
// the caret redraw the field without raising OnValueChanged.
void InputField::Apply(const TextInputEvent& event)
{
    const std::string before = _buffer.Text();
    switch (event.kind) {
    case TextInputEvent::Kind::Text:
        _buffer.Insert(event.text);
        break;
    case TextInputEvent::Kind::Composition:
        _buffer.SetComposition(event.text, event.cursor);
        break;
    case TextInputEvent::Kind::Key: {
        const EditStep step = StepOf(event.modifiers);
        const EditExtent extent = ExtentOf(event.modifiers);
        switch (event.key) {
        case EditKey::Left:
            _buffer.MoveLeft(step, extent);
            break;
        case EditKey::Right:
            _buffer.MoveRight(step, extent);
            break;
        case EditKey::Home:
            _buffer.MoveHome(extent);
            break;
        case EditKey::End:
            _buffer.MoveEnd(extent);
            break;
        case EditKey::Backspace:
            _buffer.Backspace(step);
            break;
        case EditKey::Delete:
            _buffer.Delete(step);
            break;
        case EditKey::SelectAll:
            _buffer.SelectAll();
            break;
        case EditKey::Copy:
        case EditKey::Cut:
            // Without a selection the clipboard keeps what it has.
            if (_buffer.HasSelection()) {
                std::string error;
                // A cut removes the text only after the clipboard has accepted it, so a failure
                // loses nothing.
                if (!Desktop::SetClipboardText(std::string(_buffer.SelectedText()), error)) {
                    Log::ErrorFormat("{}: cannot copy to the clipboard: {}", GetGameObject().Name(), error);
                } else if (event.key == EditKey::Cut) {
                    _buffer.Backspace(EditStep::Character);
                }
            }
            break;
        case EditKey::Paste:
            _buffer.Insert(Desktop::GetClipboardText());
            break;
        case EditKey::Enter:
            // Enter edits nothing, so it skips Changed and raises only OnSubmit, after the display
            // is up to date.
            Refresh();
            OnSubmit.Invoke(_buffer.Text());
            return;
        }
        break;
    }
    }
    Changed(before);
}

void InputField::Changed(const std::string& before)
{
    // Listeners run after the redraw, so they find the label showing the new text.
    Refresh();
    if (_buffer.Text() != before) {
        OnValueChanged.Invoke(_buffer.Text());
    }
}

void InputField::LateUpdate()
{
    if (!_isFocused) {
        SetWantsLateUpdate(false);
        return;
    }
    InputState& input = CoreContext::ActiveInput();
    // A press that did not pass through this field's OnPointerDown landed elsewhere and ends the
    // focus. This relies on pointer events being delivered before LateUpdate in the same frame.
    if (input.IsPointerDown() && !_wasPressedThisFrame) {
        Blur();
        return;
    }
    _wasPressedThisFrame = false;
    // A copy: a listener may queue more input or move the focus.
    const std::vector<TextInputEvent> events = input.TextEvents();
    for (const TextInputEvent& event : events) {
        // A listener called by the previous event may have ended the focus; the remaining events
        // are then no longer meant for this field.
        if (!_isFocused) {
            break;
        }
        Apply(event);
    }
    Blink();
}

void InputField::Blink()
{
    Graphic* caret = _caret.Get();
    if (caret == nullptr) {
        return;
    }
    // One cycle lasts 1.06 seconds. At 0.7 seconds the caret is dark; at 1.3 the remainder is
    // 0.24, below 0.53, so it is lit. With reduced motion it stays lit for as long as the field
    // has the focus.
    const double since = Time::RealtimeSinceStartup() - _blinkStart;
    const bool isLit = _isFocused && (MotionPreference::IsReduced() ||
                                      std::fmod(std::max(since, 0.0), 2.0 * kBlinkHalfPeriod) < kBlinkHalfPeriod);
    // Runs every focused frame, so the object is touched only when its state has to change.
    if (caret->GetGameObject().ActiveSelf() != isLit) {
        caret->GetGameObject().SetActive(isLit);
    }
}

void InputField::ReportCaret() const
{
    if (!_isFocused || !CoreContext::HasActive()) {
        return;
    }
    const Graphic* caret = _caret.Get();
    // Without a caret graphic the label's rect is reported, and failing that the field's own.
    const Graphic* where = caret != nullptr ? caret : _textLabel.Get();
    const RectTransform* rect = where != nullptr ? RectTransform::Cast(&where->GetTransform()) : nullptr;
    if (rect == nullptr) {
        rect = RectTransform::Cast(&GetTransform());
    }
    if (rect != nullptr) {
        CoreContext::ActiveInput().SetTextInputCaret(rect->ScreenRect());
    }
}

void InputField::OnPointerDown(PointerEventData& eventData)
{
    if (!_isInteractable) {
        return;
    }
    Focus();
    // Focus may have been refused, or a listener may have ended it at once.
    if (!_isFocused) {
        return;
    }
    // Set after Focus, which clears it. It tells the next LateUpdate that this press belongs to
    // the field.
    _wasPressedThisFrame = true;
    // During a composition the caret stays put, because the unfinished text is shown at it.
    if (!_buffer.IsComposing()) {
        const std::size_t offset = OffsetAtScreenPoint(eventData.position);
        if (eventData.clickCount >= 3) {
            _buffer.SelectAll();
        } else if (eventData.clickCount == 2) {
            _buffer.SelectWordAt(offset);
        } else {
            const bool isShift = eventData.modifiers == KeyModifiers::Shift;
            _buffer.SetCaret(offset, isShift ? EditExtent::Select : EditExtent::Move);
        }
    }
    Refresh();
}

void InputField::OnBeginDrag(PointerEventData& eventData)
{
    // The anchor was set by OnPointerDown, so the first drag event can already extend the
    // selection.
    OnDrag(eventData);
}

void InputField::OnDrag(PointerEventData& eventData)
{
    if (!_isFocused || _buffer.IsComposing()) {
        return;
    }
    _buffer.SetCaret(OffsetAtScreenPoint(eventData.position), EditExtent::Select);
    Refresh();
}

// The last OnDrag has left the selection up to date.
void InputField::OnEndDrag(PointerEventData&) {}

float InputField::WidthOf(std::string_view text) const
{
    const TextLabel* label = _textLabel.Get();
    if (label == nullptr || text.empty()) {
        return 0.0f;
    }
    // Measures with the label's own font, size and style, so that the caret and selection line up
    // with the drawn text.
    std::shared_ptr<Font> font = label->GetFont() != nullptr ? label->GetFont() : Font::Default();
    return font->MeasureWidth(text, label->UsedFontSize(), label->GetFontStyle());
}

std::size_t InputField::OffsetAtScreenPoint(Vector2 screenPoint) const
{
    const TextLabel* label = _textLabel.Get();
    const std::string& text = _buffer.Text();
    if (label == nullptr || text.empty()) {
        return 0;
    }
    const auto* rect = RectTransform::Cast(&label->GetTransform());
    Vector2 local;
    if (rect == nullptr || !rect->ScreenPointToLocal(screenPoint, local)) {
        // Without a usable position the caret goes to the end of the text.
        return text.size();
    }
    // Distance from the label's left edge. The scroll needs no correction, since Refresh moves the
    // label itself.
    const float x = local.x - rect->GetRect().x;
    // The boundary whose left edge is nearest; the text is short.
    std::size_t best = 0;
    // Offset 0 is the first candidate, at distance |x|. If the prefixes end at 10 and 22 and x is
    // 15, the distances are 15, 5 and 7, so the boundary at 10 wins. On a tie the earlier one
    // stays.
    float bestDistance = std::abs(x);
    for (const std::size_t boundary : text::GraphemeBoundaries(text)) {
        const float distance = std::abs(WidthOf(std::string_view(text).substr(0, boundary)) - x);
        if (distance < bestDistance) {
            best = boundary;
            bestDistance = distance;
        }
    }
    return best;
}

void InputField::Place(Graphic* graphic, float x, float width, float height, float y) const
{
    if (graphic == nullptr) {
        return;
    }
    if (auto* rect = RectTransform::Cast(&graphic->GetTransform())) {
        // Both anchors are the same point at the middle of the parent's left edge. The size delta
        // is therefore the full size, x is the graphic's left edge and y the offset of its centre
        // from the middle line.
        rect->SetAnchorMin({0.0f, 0.5f});
        rect->SetAnchorMax({0.0f, 0.5f});
        rect->SetPivot({0.0f, 0.5f});
        rect->SetAnchoredPosition({x, y});
        rect->SetSizeDelta({width, height});
    }
}

void InputField::Refresh()
{
    TextLabel* label = _textLabel.Get();
    const std::string shown = _buffer.DisplayText();
    if (label != nullptr) {
        label->SetText(shown);
    }
    if (TextLabel* placeholder = _placeholder.Get()) {
        // Judged by the displayed text, so the placeholder disappears as soon as a composition
        // begins.
        placeholder->GetGameObject().SetActive(shown.empty());
    }
    Graphic* caret = _caret.Get();
    Graphic* selection = _selection.Get();
    Graphic* underline = _compositionUnderline.Get();
    if (label == nullptr) {
        return;
    }
    const auto* labelRect = RectTransform::Cast(&label->GetTransform());
    const Rect area = labelRect != nullptr ? labelRect->GetRect() : Rect{};
    const float lineHeight = label->UsedFontSize() * 1.2f;
    const std::string_view view(shown);
    // The displayed text contains the composition at the caret. With the caret at 3 and the
    // composition cursor at 2, the caret is drawn after the first 5 bytes.
    const std::size_t caretOffset = _buffer.Caret() + (_buffer.IsComposing() ? _buffer.CompositionCursor() : 0);
    float caretX = WidthOf(view.substr(0, caretOffset));
    // Keep the caret in view: scroll the text left when it runs past the
    // right edge, back when it comes in again.
    const float visible = std::max(area.width - kCaretWidth, 0.0f);
    // With 200 units visible and the caret at 250, a scroll of 0 becomes 50. If the caret then
    // moves to 30, the range is 0 to 30 and the scroll drops to 30. The lower bound cannot exceed
    // the upper one, because visible is never negative.
    _scroll = std::clamp(_scroll, std::max(caretX - visible, 0.0f), caretX);
    if (auto* movable = RectTransform::Cast(&label->GetTransform())) {
        const Vector2 position = movable->AnchoredPosition();
        // Differences too small to see do not move the label.
        if (std::abs(position.x - (_labelX - _scroll)) > 0.01f) {
            movable->SetAnchoredPosition({_labelX - _scroll, position.y});
        }
    }
    // The decorations are anchored at the label's left edge, so they
    // scroll with it.
    constexpr float left = 0.0f;
    if (caret != nullptr) {
        Place(caret, caretX - kCaretWidth * 0.5f, kCaretWidth, lineHeight, 0.0f);
    }
    // Every edit and move lights the caret again, so it stays lit while
    // the user types.
    _blinkStart = CoreContext::HasActive() ? Time::RealtimeSinceStartup() : 0.0;
    Blink();
    // Follows the placement above, so the reported rect is the caret's new one.
    ReportCaret();
    if (selection != nullptr) {
        const bool hasSelection = _isFocused && _buffer.HasSelection() && !_buffer.IsComposing();
        selection->GetGameObject().SetActive(hasSelection);
        if (hasSelection) {
            const auto [start, end] = _buffer.Selection();
            const float startX = WidthOf(view.substr(0, start));
            // The width is the difference of two prefix widths, the same measure that places the
            // caret, so the edges agree with it.
            Place(selection, left + startX, WidthOf(view.substr(0, end)) - startX, lineHeight, 0.0f);
        }
    }
    if (underline != nullptr) {
        const bool isComposing = _isFocused && _buffer.IsComposing();
        underline->GetGameObject().SetActive(isComposing);
        if (isComposing) {
            const float startX = WidthOf(view.substr(0, _buffer.Caret()));
            const float width = WidthOf(view.substr(_buffer.Caret(), _buffer.Composition().size()));
            // Moved down by half a line: at a line height of 24 the underline is centred 12 below
            // the middle.
            Place(underline, left + startX, width, kUnderlineHeight, -lineHeight * 0.5f);
        }
    }
}

}  // namespace engine
