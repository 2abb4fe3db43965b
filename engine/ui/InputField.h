// A one-line text input field. A press on it takes the keyboard focus and
// places the caret (Shift extends the selection, a drag selects, a double
// press selects a word and a triple one everything); while it
// has the focus it reads the frame's text input (typed text, the input
// method's composition, edit keys) and asks the platform for its on-screen
// keyboard. The text steps by grapheme cluster, so no edit cuts a code
// point or splits a letter from its marks.
//
// What it draws are children the scene gives it: a label for the text
// (rich text off, one line), a placeholder label shown while the field is
// empty, and optional graphics for the caret, the selection and the
// underline of a composition. The caret, selection and underline are
// placed in the text label's space, from its left edge. The caret blinks on
// the runtime's clock, lit for a while after every edit or move, and stays
// lit when the user asked for reduced motion. The host learns where the
// caret is, to place the input method's candidate window there.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/Input.h"
#include "engine/ui/AccessibleNode.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/TextEditBuffer.h"

#include <string>
#include <string_view>

namespace engine {

class Graphic;
class RectTransform;
class TextLabel;

class InputField : public Component,
                   public IFocusable,
                   public IAccessibleSource,
                   public IPointerDownHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    // After every change of the text, by the user or by SetText.
    Event<const std::string&> OnValueChanged;
    // Enter while focused; the field keeps its focus.
    Event<const std::string&> OnSubmit;
    // Focus gained (true) or lost (false).
    Event<bool> OnFocusChanged;

    const std::string& Text() const { return _buffer.Text(); }
    // Replaces the text (cleaned to one line, cut to the maximum length);
    // raises OnValueChanged when it differs.
    void SetText(std::string_view text);
    int MaxLength() const { return _buffer.MaxLength(); }
    void SetMaxLength(int graphemes);
    const TextEditBuffer& Buffer() const { return _buffer; }
    // Selects from `anchor` to `caret` (byte offsets, snapped to cluster
    // boundaries); equal offsets place the caret.
    void SetSelection(std::size_t anchor, std::size_t caret);

    // Gives the field its parts when it is built in code rather than from a
    // template (any may be null).
    void SetParts(TextLabel* text, TextLabel* placeholder, Graphic* caret, Graphic* selection,
                  Graphic* compositionUnderline);

    bool IsInteractable() const { return _isInteractable; }
    void SetInteractable(bool value);

    // Keyboard focus: at most one field has it. Focus on a field that is not
    // active or not interactable does nothing; losing activity blurs.
    void Focus();
    void Blur();
    bool IsFocused() const { return _isFocused; }
    // The field that has the focus, or null.
    static InputField* Focused();

    // Applies one text input event as if the host had reported it (the
    // frame's events reach the focused field this way).
    void Apply(const TextInputEvent& event);

    // The byte offset in the shown text nearest to `screenPoint`.
    std::size_t OffsetAtScreenPoint(Vector2 screenPoint) const;

    // The keyboard focus of the page (Tab) focuses and blurs the field.
    bool CanTakeFocus() const override { return _isInteractable && IsActiveAndEnabled(); }
    void OnFocusEnter() override { Focus(); }
    void OnFocusLeave() override { Blur(); }
    // A text field named by its placeholder, or by its own AccessibleName.
    void DescribeAccessible(AccessibleNode& node) override;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

    void Fields(FieldVisitor& visitor) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // On the per-frame list only while focused: reads the frame's text
    // input, and loses the focus to a press elsewhere.
    void LateUpdate() override;

private:
    // Shows the text (or the placeholder), the caret, the selection and the
    // composition as the buffer has them now.
    void Refresh();
    // Lights the caret while the blink says so (and only while focused).
    void Blink();
    // Tells the host where the caret is on the screen.
    void ReportCaret() const;
    // Sets the text label up for editing and takes its text.
    void TakeParts();
    void Changed(const std::string& before);
    float WidthOf(std::string_view text) const;
    // Places a graphic's rect from `x` to `x + width` in the label's space.
    void Place(Graphic* graphic, float x, float width, float height, float y) const;

    Ref<TextLabel> _textLabel;
    Ref<TextLabel> _placeholder;
    Ref<Graphic> _caret;
    Ref<Graphic> _selection;
    Ref<Graphic> _compositionUnderline;
    int _maxLength = 0;
    bool _isInteractable = true;

    TextEditBuffer _buffer;
    bool _isFocused = false;
    // A press reached the field this frame (so it is not a press elsewhere).
    bool _wasPressedThisFrame = false;
    // How far the text is scrolled left to keep the caret in view.
    float _scroll = 0.0f;
    // The label's own horizontal place, from which it scrolls.
    float _labelX = 0.0f;
    // When the caret last moved or the text changed: the blink starts lit.
    double _blinkStart = 0.0;
};

}  // namespace engine
