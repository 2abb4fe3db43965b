/*
 * Collects raw host events in `_queue` and replays them, in arrival order, when TakeSnapshot runs;
 * until then the keys, pointer state, scroll and text events that readers see do not move. The
 * replay rebuilds the per-frame lists and flags from nothing, but carries the held flag and the
 * pointer positions over from the frame before. Text-input focus and its rectangles skip the queue
 * and change at once. The static Input functions forward to whatever CoreContext::ActiveInput
 * returns at that call.
 */
#include "engine/input/Input.h"

#include "engine/core/CoreContext.h"

#include <algorithm>

namespace engine {

void InputState::QueueKeyDown(int key, KeyModifiers modifiers)
{
    _queue.push_back({RawEvent::Kind::Key, key, modifiers, {}, {}});
}
void InputState::QueuePointerDown(Vector2 position, KeyModifiers modifiers)
{
    _queue.push_back({RawEvent::Kind::Down, 0, modifiers, position, {}});
}
void InputState::QueuePointerMove(Vector2 position)
{
    _queue.push_back({RawEvent::Kind::Move, 0, KeyModifiers::None, position, {}});
}
void InputState::QueuePointerUp(Vector2 position)
{
    _queue.push_back({RawEvent::Kind::Up, 0, KeyModifiers::None, position, {}});
}

void InputState::QueueScroll(Vector2 notches)
{
    // The notches travel in the event's `position` slot; TakeSnapshot adds them to the scroll sum
    // and leaves the pointer where it is.
    _queue.push_back({RawEvent::Kind::Scroll, 0, KeyModifiers::None, notches, {}});
}

void InputState::QueueText(std::string text)
{
    RawEvent event{RawEvent::Kind::Text, 0, KeyModifiers::None, {}, {}};
    event.text.kind = TextInputEvent::Kind::Text;
    event.text.text = std::move(text);
    _queue.push_back(std::move(event));
}

void InputState::QueueComposition(std::string text, int cursor)
{
    RawEvent event{RawEvent::Kind::Text, 0, KeyModifiers::None, {}, {}};
    event.text.kind = TextInputEvent::Kind::Composition;
    event.text.text = std::move(text);
    event.text.cursor = cursor;
    _queue.push_back(std::move(event));
}

void InputState::QueueEditKey(EditKey key, int modifiers)
{
    RawEvent event{RawEvent::Kind::Text, 0, KeyModifiers::None, {}, {}};
    event.text.kind = TextInputEvent::Kind::Key;
    event.text.key = key;
    event.text.modifiers = modifiers;
    _queue.push_back(std::move(event));
}

void InputState::SetTextInputActive(bool isActive, Rect area)
{
    _isTextInputActive = isActive;
    _textInputArea = isActive ? area : Rect{};
    // Until SetTextInputCaret is called, the caret is the whole field; on deactivation both
    // rectangles become empty, whatever `area` was passed.
    _textInputCaret = _textInputArea;
}

void InputState::TakeSnapshot()
{
    _keysDown.clear();
    _scrollDelta = {};
    _pointerSamples.clear();
    _textEvents.clear();
    _pointerWentDown = false;
    _pointerWentUp = false;
    // Must come before the replay. With the pointer at x=2 and moves to 5 and 9 queued, the
    // previous position is 2, the current one 9, and both moves stay in the samples.
    _previousPointerPosition = _pointerPosition;
    for (RawEvent& event : _queue) {
        switch (event.kind) {
        case RawEvent::Kind::Key:
            _keysDown.push_back({event.key, event.modifiers});
            break;
        case RawEvent::Kind::Down:
            _pointerWentDown = true;
            // Held outlives the snapshot until an Up arrives. Down and Up in one queue leave both
            // went flags set and held false.
            _pointerHeld = true;
            _pointerPosition = event.position;
            _pressPosition = event.position;
            _pointerSamples.push_back({PointerPhase::Down, event.position, event.modifiers});
            break;
        case RawEvent::Kind::Move:
            _pointerPosition = event.position;
            _pointerSamples.push_back({PointerPhase::Move, event.position});
            break;
        case RawEvent::Kind::Up:
            _pointerWentUp = true;
            _pointerHeld = false;
            _pointerPosition = event.position;
            _pointerSamples.push_back({PointerPhase::Up, event.position});
            break;
        case RawEvent::Kind::Scroll:
            _scrollDelta = _scrollDelta + event.position;
            break;
        case RawEvent::Kind::Text:
            // Moves the string out of the queued event, which is why the loop takes a mutable
            // reference; the queue is emptied right after.
            _textEvents.push_back(std::move(event.text));
            break;
        }
    }
    _queue.clear();
}

bool InputState::GetKeyDown(int key) const
{
    return std::any_of(_keysDown.begin(), _keysDown.end(), [key](const KeyPress& press) { return press.key == key; });
}

bool InputState::ConsumeKeyDown(int key)
{
    const auto found =
        std::find_if(_keysDown.begin(), _keysDown.end(), [key](const KeyPress& press) { return press.key == key; });
    if (found == _keysDown.end()) {
        return false;
    }
    // Removes one press, the earliest match; vector erase keeps the rest in the order KeyPresses
    // promises.
    _keysDown.erase(found);
    return true;
}

bool Input::GetKeyDown(int key)
{
    return CoreContext::ActiveInput().GetKeyDown(key);
}
bool Input::GetPointerDown()
{
    return CoreContext::ActiveInput().IsPointerDown();
}
bool Input::GetPointer()
{
    return CoreContext::ActiveInput().IsPointerHeld();
}
bool Input::GetPointerUp()
{
    return CoreContext::ActiveInput().IsPointerUp();
}
Vector2 Input::PointerPosition()
{
    return CoreContext::ActiveInput().PointerPosition();
}

}  // namespace engine
