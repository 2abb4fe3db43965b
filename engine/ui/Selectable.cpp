/*
 * Maps interactability and pointer state to a selection state and shows it by multiplying a tint
 * into the colour of a graphic. State changes go through Refresh, which applies the tint at once
 * or starts a fade that LateUpdate advances on unscaled time. The graphic's own colour is
 * remembered apart from the tinted one, so it can be restored. Enabled selectables are also kept
 * in a shared list, which FollowAncestry walks when the scene's ancestry revision has changed.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneRevision.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {
// Enabled selectables of active objects.
std::vector<Selectable*>& LiveSelectables()
{
    static std::vector<Selectable*> live;
    return live;
}
std::uint64_t g_followedAncestry = 0;

Color LerpColor(Color a, Color b, float t)
{
    return {math::Lerp(a.r, b.r, t), math::Lerp(a.g, b.g, t), math::Lerp(a.b, b.b, t), math::Lerp(a.a, b.a, t)};
}
}  // namespace

Color ColorBlock::ForState(SelectionState state) const
{
    switch (state) {
    case SelectionState::Highlighted:
        return highlightedColor;
    case SelectionState::Pressed:
        return pressedColor;
    case SelectionState::Disabled:
        return disabledColor;
    case SelectionState::Normal:
        break;
    }
    return normalColor;
}

void ColorBlock::Fields(FieldVisitor& visitor)
{
    visitor.Field("normalColor", normalColor);
    visitor.Field("highlightedColor", highlightedColor);
    visitor.Field("pressedColor", pressedColor);
    visitor.Field("disabledColor", disabledColor);
    visitor.Field("fadeDuration", fadeDuration);
}

void Selectable::SetInteractable(bool value)
{
    if (value == _isInteractable) {
        return;
    }
    _isInteractable = value;
    if (!value) {
        // A press does not survive being switched off, so switching back on does not resume it.
        _isPointerDown = false;
    }
    Refresh(Fade::Animated);
}

bool Selectable::IsInteractable() const
{
    return _isInteractable && CanvasGroup::EffectiveInteractable(GetGameObject());
}

void Selectable::SetTransition(SelectableTransition transition)
{
    _transition = transition;
    // Marking the tint stale gets Refresh past its early return, which would otherwise skip the
    // work when the state is unchanged.
    _isTintCurrent = false;
    Refresh(Fade::Instant);
}

void Selectable::SetColors(const ColorBlock& colors)
{
    _colors = colors;
    _isTintCurrent = false;
    Refresh(Fade::Instant);
}

Graphic* Selectable::TargetGraphic() const
{
    if (Graphic* graphic = _targetGraphic.Get()) {
        return graphic;
    }
    return GetGameObject().GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* graphic)
{
    // The old graphic must get its colour back before _targetGraphic changes, because
    // ReleaseGraphic finds it through TargetGraphic.
    ReleaseGraphic();
    _targetGraphic = graphic;
    Refresh(Fade::Instant);
}

SelectionState Selectable::CurrentSelectionState() const
{
    // The order sets the priority: Disabled hides a press, and a press hides the highlight.
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (IsPressed()) {
        return SelectionState::Pressed;
    }
    return _isPointerInside ? SelectionState::Highlighted : SelectionState::Normal;
}

void Selectable::OnPointerEnter(PointerEventData& /*eventData*/)
{
    // Recorded even when not interactable, so the highlight appears if interaction is allowed
    // while the pointer is still inside.
    _isPointerInside = true;
    Refresh(Fade::Animated);
}

void Selectable::OnPointerExit(PointerEventData& /*eventData*/)
{
    _isPointerInside = false;
    Refresh(Fade::Animated);
}

void Selectable::OnPointerDown(PointerEventData& /*eventData*/)
{
    if (!IsInteractable()) {
        return;
    }
    _isPointerDown = true;
    Refresh(Fade::Animated);
}

void Selectable::OnPointerUp(PointerEventData& /*eventData*/)
{
    _isPointerDown = false;
    Refresh(Fade::Animated);
}

void Selectable::OnEnable()
{
    auto& live = LiveSelectables();
    _liveSlot = static_cast<int>(live.size());
    live.push_back(this);
    Refresh(Fade::Instant);
}

void Selectable::OnDisable()
{
    auto& live = LiveSelectables();
    if (_liveSlot >= 0) {
        // Removes in constant time by moving the last entry into the freed slot. With five entries
        // and slot 1 leaving, the entry from slot 4 moves to 1 and its _liveSlot is updated to
        // match. Clearing _liveSlot comes last, because when this is the last entry the line above
        // writes its own slot.
        live[static_cast<std::size_t>(_liveSlot)] = live.back();
        live[static_cast<std::size_t>(_liveSlot)]->_liveSlot = _liveSlot;
        live.pop_back();
        _liveSlot = -1;
    }
    _isPointerDown = false;
    _isPointerInside = false;
    Refresh(Fade::Instant);
}

void Selectable::FollowAncestry()
{
    const std::uint64_t ancestry = SceneRevision::Ancestry();
    if (ancestry == g_followedAncestry) {
        return;
    }
    // Stored before the refreshes, so an ancestry change they cause is picked up by the next call.
    g_followedAncestry = ancestry;
    // Refreshing can enable or disable others; walk a copy.
    const std::vector<Selectable*> live = LiveSelectables();
    for (Selectable* selectable : live) {
        // An entry disabled by an earlier refresh in this walk has slot -1 and is skipped.
        if (selectable->_liveSlot >= 0) {
            selectable->Refresh(Fade::Animated);
        }
    }
}

void Selectable::LateUpdate()
{
    if (_isFading) {
        _fadeElapsed += Time::UnscaledDeltaTime();
        const float t = _colors.fadeDuration > 0.0f ? math::Clamp01(_fadeElapsed / _colors.fadeDuration) : 1.0f;
        // The tint is applied before t is tested, so the last step lands exactly on _fadeTo.
        _isFading = ApplyTint(LerpColor(_fadeFrom, _fadeTo, t)) && t < 1.0f;
    }
    // A tint that found no graphic is tried again each frame until one is there.
    if (!_isTintCurrent) {
        Refresh(Fade::Animated);
    }
    SetWantsLateUpdate(_isFading || !_isTintCurrent);
}

void Selectable::Refresh(Fade fade)
{
    RefreshTint(fade);
    // Late updates are requested only while a fade runs or a tint is still owed, so a settled
    // selectable costs nothing per frame.
    SetWantsLateUpdate(_isFading || !_isTintCurrent);
}

void Selectable::RefreshTint(Fade fade)
{
    const SelectionState state = CurrentSelectionState();
    if (state == _shownState && _isTintCurrent) {
        return;
    }
    _shownState = state;
    if (_transition != SelectableTransition::ColorTint) {
        // Hand the graphic back its own colour.
        _isFading = false;
        _fadeTo = Color::White();
        _isTintCurrent = !_hasApplied || ApplyTint(Color::White());
        return;
    }
    const Color target = _colors.ForState(state);
    // The first tint has no earlier one to fade from, so it is applied at once. Later code may
    // also divide by fadeDuration, since zero and below end here.
    if (fade == Fade::Instant || _colors.fadeDuration <= 0.0f || !_hasApplied || !IsActiveAndEnabled()) {
        _isFading = false;
        _fadeTo = target;
        _isTintCurrent = ApplyTint(target);
        return;
    }
    // An interrupted fade continues from the tint on show: halfway from 1.0 to 0.8, the new fade
    // starts at 0.9.
    _fadeFrom = _isFading ? LerpColor(_fadeFrom, _fadeTo, math::Clamp01(_fadeElapsed / _colors.fadeDuration)) : _fadeTo;
    _fadeTo = target;
    _fadeElapsed = 0.0f;
    _isFading = true;
    _isTintCurrent = true;
}

bool Selectable::ApplyTint(Color tint)
{
    Graphic* graphic = TargetGraphic();
    if (graphic == nullptr) {
        return false;
    }
    // A colour other than the one applied last was set from outside, so it becomes the new base.
    // Without this test the tint would be multiplied into an already tinted colour and darken it
    // with every call.
    if (!_hasApplied || graphic->GetColor() != _appliedColor) {
        _baseColor = graphic->GetColor();
    }
    _appliedColor = _baseColor * tint;
    _hasApplied = true;
    graphic->SetColor(_appliedColor);
    return true;
}

void Selectable::ReleaseGraphic()
{
    Graphic* graphic = TargetGraphic();
    // The base colour is restored only if the graphic still shows our tint; a colour set from
    // outside since then is kept.
    if (graphic != nullptr && _hasApplied && graphic->GetColor() == _appliedColor) {
        graphic->SetColor(_baseColor);
    }
    _hasApplied = false;
    _isTintCurrent = false;
    _isFading = false;
}

void Selectable::Fields(FieldVisitor& visitor)
{
    visitor.Field("interactable", _isInteractable);
    visitor.Field("transition", _transition);
    visitor.Field("colors", _colors);
    visitor.Field("targetGraphic", _targetGraphic);
    // Loaded values may change the colours or the graphic without a state change, so the next
    // Refresh must apply the tint again.
    if (visitor.IsReading()) {
        _isTintCurrent = false;
    }
}

}  // namespace engine
