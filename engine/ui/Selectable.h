// Base of controls that react to the pointer (buttons): an interactable
// switch and a colour-tint transition of a target graphic that shows the
// control's state - normal, highlighted (pointer over it), pressed (held
// down on it) or disabled (not interactable itself or under a canvas group
// that is not interactable).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"
#include "engine/ui/EventHandlers.h"

#include <cstdint>
#include <string_view>

namespace engine {

class FieldVisitor;
class Graphic;

enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

enum class SelectableTransition { None = 0, ColorTint = 1 };

constexpr auto EnumEntries(SelectableTransition)
{
    using namespace std::string_view_literals;
    return std::array{std::pair{SelectableTransition::None, "None"sv},
                      std::pair{SelectableTransition::ColorTint, "ColorTint"sv}};
}

// The tint of each state; multiplied onto the target graphic's own colour.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Seconds of unscaled time a change of tint takes.
    float fadeDuration = 0.1f;

    Color ForState(SelectionState state) const;
    void Fields(FieldVisitor& visitor);
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    // The control's own switch.
    bool IsInteractableSelf() const { return _isInteractable; }
    void SetInteractable(bool value);
    // Its own switch and every canvas group above it.
    bool IsInteractable() const;

    SelectableTransition Transition() const { return _transition; }
    void SetTransition(SelectableTransition transition);
    const ColorBlock& Colors() const { return _colors; }
    void SetColors(const ColorBlock& colors);
    // The graphic the tint applies to; the graphic on the same object when
    // none is set.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);

    SelectionState CurrentSelectionState() const;
    bool IsPressed() const { return _isPointerDown && _isPointerInside; }

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    void Fields(FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Advances the fade; a selectable is on the per-frame list only while
    // its tint fades (or waits for a graphic to tint).
    void LateUpdate() override;

public:
    // Follows changes that arrive without a notification to the selectable
    // (a canvas group above turned non-interactable, a new parent): every
    // live selectable looks again, once per such change. The UI systems
    // call this each frame after Update.
    static void FollowAncestry();

protected:
private:
    enum class Fade { Animated, Instant };
    void Refresh(Fade fade);
    void RefreshTint(Fade fade);
    // Writes the graphic's own colour times `tint`; false without a graphic.
    bool ApplyTint(Color tint);
    // Gives the target graphic its own colour back before another takes it.
    void ReleaseGraphic();

    bool _isInteractable = true;
    SelectableTransition _transition = SelectableTransition::ColorTint;
    ColorBlock _colors;
    Ref<Graphic> _targetGraphic;

    bool _isPointerInside = false;
    bool _isPointerDown = false;
    SelectionState _shownState = SelectionState::Normal;
    // The place in the list of live selectables, or -1.
    int _liveSlot = -1;
    // The fade of the tint from `_fadeFrom` to `_fadeTo`.
    Color _fadeFrom = Color::White();
    Color _fadeTo = Color::White();
    float _fadeElapsed = 0.0f;
    bool _isFading = false;
    // The graphic's own colour, and the tinted colour last written to it: a
    // colour that differs from the latter was set by someone else and
    // becomes the new own colour.
    Color _baseColor = Color::White();
    Color _appliedColor = Color::White();
    bool _hasApplied = false;
    // Whether the graphic shows the tint of `_shownState` (or is fading to it).
    bool _isTintCurrent = false;
};

}  // namespace engine
