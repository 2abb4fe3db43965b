// Keyboard and pointer state, one snapshot per frame. The host (window or
// script) queues raw events at any time on the main thread; the runtime
// takes them into the snapshot at the start of each frame, so that "went
// down this frame" means the same thing to every component of the frame.
#pragma once

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace engine {

namespace KeyCode {
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
// The Android back button arrives as Escape.
constexpr int Escape = 27;
constexpr int Back = Escape;
constexpr int Space = 32;
constexpr int UpArrow = 273;
constexpr int DownArrow = 274;
constexpr int RightArrow = 275;
constexpr int LeftArrow = 276;
constexpr int F12 = 293;
}  // namespace KeyCode

// Modifier keys held when a key went down.
enum class KeyModifiers : unsigned { None = 0, Shift = 1 };

struct KeyPress {
    int key = 0;
    KeyModifiers modifiers = KeyModifiers::None;
};

// The keys a focused text field edits with, as the host reports them (the
// host maps its platform's keys and shortcuts onto these).
enum class EditKey { Left, Right, Home, End, Backspace, Delete, Enter, SelectAll, Copy, Cut, Paste };

// Held with an edit key: Shift extends the selection, Word makes arrows and
// deletions step by word (Ctrl, or Alt on some desktops).
namespace EditModifier {
constexpr int None = 0;
constexpr int Shift = 1;
constexpr int Word = 2;
}  // namespace EditModifier

// Text input for the focused field, in the order the host reported it:
// committed text, the input method's composition (empty when it ends), or
// an edit key.
struct TextInputEvent {
    enum class Kind { Text, Composition, Key } kind = Kind::Text;
    std::string text;
    // Composition: the input method's cursor, in code points into `text`.
    int cursor = 0;
    EditKey key = EditKey::Left;
    int modifiers = EditModifier::None;
};

// One change of the primary pointer, in the order the host reported it.
enum class PointerPhase { Down, Move, Up };

struct PointerSample {
    PointerPhase phase = PointerPhase::Move;
    Vector2 position;
    // Keys held when the pointer went down (Shift extends a selection).
    KeyModifiers modifiers = KeyModifiers::None;
};

class InputState {
public:
    // Raw events, in screen pixels with the origin at the bottom left.
    void QueueKeyDown(int key, KeyModifiers modifiers = KeyModifiers::None);
    void QueuePointerDown(Vector2 position, KeyModifiers modifiers = KeyModifiers::None);
    void QueuePointerMove(Vector2 position);
    void QueuePointerUp(Vector2 position);
    // A mouse wheel or touchpad scroll: notches (fractions for smooth
    // scrolling), positive up and right, at the pointer's position.
    void QueueScroll(Vector2 notches);
    // Text input (see TextInputEvent).
    void QueueText(std::string text);
    void QueueComposition(std::string text, int cursor);
    void QueueEditKey(EditKey key, int modifiers = EditModifier::None);

    // Whether a text field has the keyboard: the host then reads keys as
    // text and edit keys (Backspace edits instead of going back) and asks
    // the platform for its on-screen keyboard, placed clear of `area`
    // (screen pixels). A text field sets it when it gains focus and
    // clears it when it loses it.
    void SetTextInputActive(bool isActive, Rect area = {});
    bool IsTextInputActive() const { return _isTextInputActive; }
    Rect TextInputArea() const { return _textInputArea; }
    // Where the focused field's caret is now (screen pixels): the host
    // places the input method's candidate window beside it.
    void SetTextInputCaret(Rect caret) { _textInputCaret = caret; }
    Rect TextInputCaret() const { return _textInputCaret; }

    // Called by the runtime at the start of each frame.
    void TakeSnapshot();

    // Whether the key went down this frame, with any modifiers.
    bool GetKeyDown(int key) const;
    // Takes a key press of this frame away from everyone who reads it after
    // (a dialog over the app takes the back key); true when it was down.
    bool ConsumeKeyDown(int key);
    // Every key press of this frame, in order, with its modifiers.
    const std::vector<KeyPress>& KeyPresses() const { return _keysDown; }
    bool IsPointerDown() const { return _pointerWentDown; }
    bool IsPointerUp() const { return _pointerWentUp; }
    bool IsPointerHeld() const { return _pointerHeld; }
    Vector2 PointerPosition() const { return _pointerPosition; }
    // Where the pointer was at the start of the frame.
    Vector2 PreviousPointerPosition() const { return _previousPointerPosition; }
    // Where the pointer last went down (this frame or earlier).
    Vector2 PressPosition() const { return _pressPosition; }
    // Every pointer change of this frame, in order. A tap that went down and
    // up between two frames shows here as both samples, so the UI can still
    // tell where it was pressed.
    const std::vector<PointerSample>& PointerSamples() const { return _pointerSamples; }
    // The scrolling of this frame, summed, in notches.
    Vector2 ScrollDelta() const { return _scrollDelta; }
    // The text input of this frame, in order.
    const std::vector<TextInputEvent>& TextEvents() const { return _textEvents; }

private:
    struct RawEvent {
        enum class Kind { Key, Down, Move, Up, Scroll, Text } kind;
        int key = 0;
        KeyModifiers modifiers = KeyModifiers::None;
        Vector2 position;
        TextInputEvent text;
    };
    std::vector<RawEvent> _queue;
    std::vector<TextInputEvent> _textEvents;
    bool _isTextInputActive = false;
    Rect _textInputArea;
    Rect _textInputCaret;
    std::vector<KeyPress> _keysDown;
    std::vector<PointerSample> _pointerSamples;
    bool _pointerWentDown = false;
    bool _pointerWentUp = false;
    bool _pointerHeld = false;
    Vector2 _pointerPosition;
    Vector2 _previousPointerPosition;
    Vector2 _pressPosition;
    Vector2 _scrollDelta;
};

// Static view of the current runtime's input, for components.
class Input {
public:
    static bool GetKeyDown(int key);
    // The primary pointer (mouse button 0 or the first touch).
    static bool GetPointerDown();
    static bool GetPointer();
    static bool GetPointerUp();
    static Vector2 PointerPosition();
};

}  // namespace engine
