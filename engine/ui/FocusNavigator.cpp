/*
 * Turns key presses into focus moves and submits among the controls of one focus scope, and frames
 * the focused control with a ring. Update first lets FollowTopScope settle the scope, then hands
 * the keys to Move and Submit; Move takes its candidates from FocusOrder, picks one by index or
 * through Nearest, and passes it to Focus. Focus callbacks and submit handlers run in the middle
 * of this flow and may destroy objects, so the focused control, the scope and the ring are held as
 * Ref. _isKeyboardInUse ties input to the ring: key moves set it, a pointer press clears it, and
 * UpdateRing reads it.
 */
#include "engine/ui/FocusNavigator.h"

#include "engine/core/CoreContext.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace engine {
namespace {

// Above every overlay of the app and its platform stand-ins.
constexpr int kRingSortingOrder = 32000;
// Canvas units: the ring's line, and its gap to the control.
constexpr float kRingThickness = 8.0f;
constexpr float kRingGap = 6.0f;
constexpr Color kRingColor{1.0f, 0.82f, 0.29f, 1.0f};

// An object without a RectTransform gives a default Rect, so callers need no check of their own.
Rect ScreenRectOf(const GameObject& object)
{
    const auto* rect = dynamic_cast<const RectTransform*>(&object.GetTransform());
    return rect != nullptr ? rect->ScreenRect() : Rect{};
}

bool IsDescendant(const GameObject& object, const GameObject& ancestor)
{
    // The walk starts at the object itself, so an object counts as its own descendant.
    for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
        if (o == &ancestor) {
            return true;
        }
    }
    return false;
}

// A Selectable or a component that takes the focus of its own (a text field).
bool IsEnabledSelectable(const GameObject& object)
{
    // Interactability plays no part here: an enabled button that is not interactable still passes.
    // CanTakeFocusNow applies the stricter test.
    for (const auto& component : object.Components()) {
        if ((component->Is<Selectable>() || component->As<IFocusable>() != nullptr) &&
            component->IsActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

// Whether the control takes input now (a disabled button does not).
bool CanTakeFocusNow(const GameObject& object)
{
    // One willing component is enough: a Selectable that is not interactable does not rule out an
    // IFocusable beside it.
    for (const auto& component : object.Components()) {
        if (!component->IsActiveAndEnabled()) {
            continue;
        }
        if (const auto* selectable = component->As<Selectable>();
            selectable != nullptr && selectable->IsInteractable()) {
            return true;
        }
        if (const auto* focusable = component->As<IFocusable>(); focusable != nullptr && focusable->CanTakeFocus()) {
            return true;
        }
    }
    return false;
}

// Tells the object's focusable components that the focus came or went.
void NotifyFocus(GameObject* object, bool hasFocus)
{
    if (object == nullptr) {
        return;
    }
    // Collected as Refs before any call, because a callback may add or remove components or
    // destroy the object, which would upset a walk over Components() itself.
    std::vector<Ref<Component>> components;
    for (const auto& component : object->Components()) {
        if (component->As<IFocusable>() != nullptr) {
            components.emplace_back(component.get());
        }
    }
    for (const auto& ref : components) {
        Component* component = ref.Get();
        // An earlier callback in this loop may have destroyed or disabled the component.
        if (component == nullptr || !component->IsActiveAndEnabled()) {
            continue;
        }
        IFocusable* focusable = component->As<IFocusable>();
        try {
            if (hasFocus) {
                focusable->OnFocusEnter();
            } else {
                focusable->OnFocusLeave();
            }
        } catch (const std::exception& error) {
            Log::Exception(error);
        }
    }
}

// Every control under `object` that is shown, not descending into other
// focus scopes (they hold their own controls) or inactive objects.
void CollectControls(const GameObject& object, const GameObject* scopeRoot, std::vector<GameObject*>& out)
{
    // ActiveSelf is enough during the descent, since an inactive parent has already ended the walk
    // above its children.
    if (!object.ActiveSelf()) {
        return;
    }
    // The scope's own object must not stop the walk that starts at it. With a null scopeRoot, as
    // in a walk from the scene's roots, every enabled scope stops the descent.
    if (&object != scopeRoot) {
        if (const auto* scope = object.GetComponent<FocusScope>(); scope != nullptr && scope->IsActiveAndEnabled()) {
            return;
        }
    }
    if (IsEnabledSelectable(object)) {
        // A parent goes in before its children, and the stable sorts later keep that order for
        // controls at the same position.
        out.push_back(const_cast<GameObject*>(&object));
    }
    for (const auto& child : object.Children()) {
        CollectControls(*child, scopeRoot, out);
    }
}

// Rows from the top of the screen, each row from the left. A rect joins
// the row of the first rect of that row when its centre lies within that
// rect's height. Returns the indices of `rects` in that order.
std::vector<std::size_t> ReadingOrder(const std::vector<Rect>& rects)
{
    std::vector<std::size_t> byTop(rects.size());
    for (std::size_t i = 0; i < byTop.size(); ++i) {
        byTop[i] = i;
    }
    // Screen y grows upwards here, so the greater YMax is the higher rect.
    std::stable_sort(byTop.begin(), byTop.end(),
                     [&](std::size_t a, std::size_t b) { return rects[a].YMax() > rects[b].YMax(); });
    std::vector<std::size_t> order;
    order.reserve(rects.size());
    std::size_t rowStart = 0;
    while (rowStart < byTop.size()) {
        const Rect& first = rects[byTop[rowStart]];
        // A row holds at least its first rect, so the outer loop advances whatever the rects
        // contain.
        std::size_t rowEnd = rowStart + 1;
        // Each rect is compared with the first of the row, not with its neighbour, so a staircase
        // of rects cannot chain into one long row. With a first rect from y 60 to 100, a centre at
        // 75 joins the row, while a centre at 30 ends it and starts the next.
        while (rowEnd < byTop.size() && rects[byTop[rowEnd]].Center().y >= first.YMin() &&
               rects[byTop[rowEnd]].Center().y <= first.YMax()) {
            ++rowEnd;
        }
        std::stable_sort(byTop.begin() + static_cast<std::ptrdiff_t>(rowStart),
                         byTop.begin() + static_cast<std::ptrdiff_t>(rowEnd),
                         [&](std::size_t a, std::size_t b) { return rects[a].x < rects[b].x; });
        order.insert(order.end(), byTop.begin() + static_cast<std::ptrdiff_t>(rowStart),
                     byTop.begin() + static_cast<std::ptrdiff_t>(rowEnd));
        rowStart = rowEnd;
    }
    return order;
}

// The outermost scroll view below `within` whose content holds `control`.
const ScrollRect* OutermostScroll(const GameObject& control, const GameObject* within)
{
    const ScrollRect* outermost = nullptr;
    // Later matches overwrite earlier ones on the way up, which leaves the outermost. Stopping at
    // `within` lets SortInReadingOrder ask again for the scroll views nested inside one content.
    for (const GameObject* o = control.Parent(); o != nullptr && o != within; o = o->Parent()) {
        const ScrollRect* scroll = o->GetComponent<ScrollRect>();
        // Being below the scroll view is not enough: a control beside the content, such as a
        // scroll bar, is placed by its own rect.
        if (scroll != nullptr && scroll->IsActiveAndEnabled() && scroll->Content() != nullptr &&
            IsDescendant(control, scroll->Content()->GetGameObject())) {
            outermost = scroll;
        }
    }
    return outermost;
}

// Reading order, in which the controls of a scroll view's content keep
// together where the view is, ordered among themselves as laid out: a
// list scrolled past the top of the screen still reads after the title
// above it.
void SortInReadingOrder(std::vector<GameObject*>& controls, const GameObject* within = nullptr)
{
    // One thing to place in the order: a single control, or a scroll view with all the controls of
    // its content.
    struct Unit {
        Rect rect;
        const ScrollRect* scroll = nullptr;
        std::vector<GameObject*> members;
    };
    std::vector<Unit> units;
    for (GameObject* control : controls) {
        const ScrollRect* scroll = OutermostScroll(*control, within);
        if (scroll == nullptr) {
            units.push_back({ScreenRectOf(*control), nullptr, {control}});
            continue;
        }
        const auto unit = std::find_if(units.begin(), units.end(), [&](const Unit& u) { return u.scroll == scroll; });
        if (unit != units.end()) {
            unit->members.push_back(control);
            continue;
        }
        const RectTransform* viewport = scroll->Viewport();
        // The viewport's rect stands for everything in the content. With a title at y 900 to 1000
        // and a viewport from 100 to 880, a list row scrolled up to 950 to 1050 would sort before
        // the title by its own rect; through the viewport it comes after.
        units.push_back(
            {viewport != nullptr ? viewport->ScreenRect() : ScreenRectOf(scroll->GetGameObject()), scroll, {control}});
    }
    std::vector<Rect> rects;
    rects.reserve(units.size());
    for (const Unit& unit : units) {
        rects.push_back(unit.rect);
    }
    // The pointers live on in the units, so the caller's vector can be refilled in place.
    controls.clear();
    for (std::size_t index : ReadingOrder(rects)) {
        Unit& unit = units[index];
        if (unit.scroll != nullptr) {
            // Passing the content as the limit keeps this same scroll view from being found again,
            // so each level of recursion goes one scroll view deeper and ends at plain controls.
            SortInReadingOrder(unit.members, &unit.scroll->Content()->GetGameObject());
        }
        controls.insert(controls.end(), unit.members.begin(), unit.members.end());
    }
}

// Scrolls every scroll view whose content holds `control` so that the
// control lies inside the view.
void ScrollIntoSight(GameObject& control)
{
    // Goes from the innermost scroll view outwards. The rects are read inside the loop, because a
    // shift made by an inner view can move the control before the outer one is measured.
    for (GameObject* o = control.Parent(); o != nullptr; o = o->Parent()) {
        ScrollRect* scroll = o->GetComponent<ScrollRect>();
        if (scroll == nullptr || !scroll->IsActiveAndEnabled()) {
            continue;
        }
        RectTransform* content = scroll->Content();
        if (content == nullptr || !IsDescendant(control, content->GetGameObject())) {
            continue;
        }
        const RectTransform* viewport = scroll->Viewport();
        const Rect view = viewport != nullptr ? viewport->ScreenRect() : ScreenRectOf(*o);
        const Rect target = ScreenRectOf(control);
        const Rect contentScreen = content->ScreenRect();
        const Rect contentLocal = content->GetRect();
        // The content's local width is a divisor for the scale, and the scale is a divisor for the
        // shift, so neither width may be zero.
        if (contentLocal.width <= 0.0f || contentLocal.height <= 0.0f || contentScreen.width <= 0.0f) {
            continue;
        }
        // Screen pixels per content unit.
        const float scale = contentScreen.width / contentLocal.width;
        Vector2 shift;
        if (scroll->IsVertical()) {
            // A control taller than the view is aligned by its top edge. Otherwise the shift is
            // the smallest that brings it in: with a view from y 100 to 500 and a control from 60
            // to 120, shift.y is 40, which at a scale of 2 moves the content by 20 units.
            if (target.YMax() > view.YMax() || target.height > view.height) {
                shift.y = view.YMax() - target.YMax();
            } else if (target.YMin() < view.YMin()) {
                shift.y = view.YMin() - target.YMin();
            }
        }
        if (scroll->IsHorizontal()) {
            // Across, the left edge takes the part that the top has above: a control wider than
            // the view shows its start.
            if (target.XMin() < view.XMin() || target.width > view.width) {
                shift.x = view.XMin() - target.XMin();
            } else if (target.XMax() > view.XMax()) {
                shift.x = view.XMax() - target.XMax();
            }
        }
        if (shift.x != 0.0f || shift.y != 0.0f) {
            // Motion still under way could carry the content on from the new position, so it is
            // stopped first.
            scroll->StopMovement();
            scroll->SetContentPosition(scroll->ContentPosition() + shift / scale);
        }
    }
}

RectTransform& AddRect(GameObject& object, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 size)
{
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition({0, 0});
    return rect;
}

}  // namespace

FocusNavigator* FocusNavigator::Current()
{
    EventSystem* system = EventSystem::Current();
    return system != nullptr ? &system->Navigator() : nullptr;
}

GameObject* FocusNavigator::FocusedObject()
{
    const FocusNavigator* navigator = Current();
    return navigator != nullptr ? navigator->Focused() : nullptr;
}

bool FocusNavigator::IsRingVisible() const
{
    // The ring is deactivated and kept when it hides, so its existence alone does not mean that it
    // shows.
    const GameObject* ring = _ring.Get();
    return ring != nullptr && ring->ActiveSelf();
}

bool FocusNavigator::IsReachable(const GameObject& control) const
{
    if (!control.ActiveInHierarchy() || !IsEnabledSelectable(control) || CanvasGroup::EffectiveAlpha(control) <= 0.0f) {
        return false;
    }
    // With no scope on top, _scope is null and so is the enclosing scope of a control outside all
    // scopes; the two match, and scenes without scopes work as well.
    return FocusScope::Enclosing(control) == _scope.Get();
}

std::vector<GameObject*> FocusNavigator::FocusOrder() const
{
    std::vector<GameObject*> controls;
    // Without a scope the whole active scene is searched, except what lies under an enabled scope.
    if (const FocusScope* scope = _scope.Get()) {
        CollectControls(scope->GetGameObject(), &scope->GetGameObject(), controls);
    } else if (const Scene* scene = CoreContext::ActiveScene()) {
        for (const auto& root : scene->Roots()) {
            CollectControls(*root, nullptr, controls);
        }
    }
    // The exemption below also covers a focused control faded to zero alpha. One that is inactive
    // or has no enabled focusable component is not kept, since CollectControls has already left it
    // out.
    const GameObject* focused = _focused.Get();
    std::erase_if(controls, [&](GameObject* control) {
        // The focused control keeps its place while it is disabled, so that
        // Tab goes on from there.
        return control != focused && (!CanTakeFocusNow(*control) || CanvasGroup::EffectiveAlpha(*control) <= 0.0f);
    });
    SortInReadingOrder(controls);
    return controls;
}

void FocusNavigator::SetFocused(GameObject* control)
{
    GameObject* previous = _focused.Get();
    // Set before the callbacks run, so that a handler asking for the focused object gets the new
    // one.
    _focused = control;
    if (previous != control) {
        NotifyFocus(previous, false);
        NotifyFocus(control, true);
    }
    // Runs even when the control is unchanged, and passes null on too: clearing the focus also
    // clears what the current scope remembers.
    if (FocusScope* scope = _scope.Get()) {
        scope->Remember(control);
    }
}

void FocusNavigator::Focus(GameObject* control)
{
    // Set for calls from code as well as from keys, so the next UpdateRing can show the ring.
    _isKeyboardInUse = true;
    SetFocused(control);
    if (control != nullptr) {
        ScrollIntoSight(*control);
    }
}

void FocusNavigator::FollowTopScope()
{
    FocusScope* top = FocusScope::Top();
    // _hasFollowed marks the first pass. With no scope at all, top and _scope are both null, and
    // the comparison alone would skip the initial choice of focus.
    if (_hasFollowed && top == _scope.Get()) {
        return;
    }
    _hasFollowed = true;
    // Must change before the focus does: SetFocused, IsReachable and FocusOrder all read _scope.
    // If SetFocused(nullptr) ran first, it would wipe the memory of the scope being covered, and
    // uncovering it could not bring its control back.
    _scope = top;
    GameObject* remembered = top != nullptr ? top->RememberedFocus() : nullptr;
    if (remembered != nullptr && IsReachable(*remembered)) {
        // SetFocused rather than Focus: restoring the focus neither scrolls the content nor turns
        // the keyboard flag on while the user works by touch.
        SetFocused(remembered);
        return;
    }
    SetFocused(nullptr);
    // In touch use nothing gets focus here; the first key move then starts from an end of the
    // order.
    if (_isKeyboardInUse) {
        const auto order = FocusOrder();
        if (!order.empty()) {
            Focus(order.front());
        }
    }
}

// Gives each control beyond the focused one a score, where the lowest wins, and returns null when
// nothing lies that way. It dereferences _focused, so a control must have focus; Move calls it
// only after finding that control in the order.
GameObject* FocusNavigator::Nearest(FocusMove move, const std::vector<GameObject*>& order) const
{
    const GameObject* focused = _focused.Get();
    const Rect from = ScreenRectOf(*focused);
    const Vector2 centre = from.Center();
    GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (GameObject* candidate : order) {
        if (candidate == focused) {
            continue;
        }
        const Rect to = ScreenRectOf(*candidate);
        const Vector2 c = to.Center();
        const bool isVertical = move == FocusMove::Up || move == FocusMove::Down;
        float along = 0.0f;
        switch (move) {
        case FocusMove::Up:
            along = c.y - centre.y;
            break;
        case FocusMove::Down:
            along = centre.y - c.y;
            break;
        case FocusMove::Left:
            along = centre.x - c.x;
            break;
        case FocusMove::Right:
        default:
            along = c.x - centre.x;
            break;
        }
        // Only what lies beyond the control's middle and its half size
        // counts: a neighbour a little higher in the same row is not "up".
        if (along < 0.5f * (isVertical ? from.height : from.width) || along < 1.0f) {
            // The floor of one pixel still excludes a control at the same centre when the focused
            // rect has no size.
            continue;
        }
        // How far apart the two are across the direction (0 when they overlap).
        const float gap = isVertical
                              ? std::max(0.0f, std::max(to.XMin(), from.XMin()) - std::min(to.XMax(), from.XMax()))
                              : std::max(0.0f, std::max(to.YMin(), from.YMin()) - std::min(to.YMax(), from.YMax()));
        const float offset = isVertical ? std::abs(c.x - centre.x) : std::abs(c.y - centre.y);
        // Being out of line costs more than being far. Going down from a control spanning x 0 to
        // 100, one straight below at 100 scores 100; one only 60 below but spanning x 140 to 240
        // has a gap of 40 and an offset of 140, so it scores 60 + 80 + 14 = 154 and loses.
        const float score = along + 2.0f * gap + 0.1f * offset;
        // The strict comparison leaves a tie to the control that comes first in reading order.
        if (score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

void FocusNavigator::Move(FocusMove move)
{
    _isKeyboardInUse = true;
    // Built anew for each key press, so a press sees what an earlier one in the same frame
    // changed.
    const auto order = FocusOrder();
    if (order.empty()) {
        return;
    }
    GameObject* focused = _focused.Get();
    const auto at = std::find(order.begin(), order.end(), focused);
    // Reached when nothing has focus or the focused control has dropped out of the order, for
    // instance because it was hidden. Previous then enters from the end, every other move from the
    // start.
    if (focused == nullptr || at == order.end()) {
        Focus(move == FocusMove::Previous ? order.back() : order.front());
        return;
    }
    const auto index = static_cast<std::size_t>(at - order.begin());
    switch (move) {
    case FocusMove::Next:
        Focus(order[(index + 1) % order.size()]);
        return;
    case FocusMove::Previous:
        // The size is added before subtracting because the index is unsigned: from index 0 of 4
        // controls this gives (0 + 4 - 1) % 4 = 3, where 0 - 1 would wrap to a huge number.
        Focus(order[(index + order.size() - 1) % order.size()]);
        return;
    default:
        if (GameObject* nearest = Nearest(move, order)) {
            Focus(nearest);
        } else {
            // At the edge: focus stays, and comes into sight again.
            Focus(focused);
        }
        return;
    }
}

bool FocusNavigator::Submit()
{
    _isKeyboardInUse = true;
    GameObject* focused = _focused.Get();
    // The focus can rest on a control that has since been hidden or moved out of the followed
    // scope; such a control is not submitted.
    if (focused == nullptr || !IsReachable(*focused)) {
        return false;
    }
    // A snapshot: a submit may open a page or destroy this one.
    std::vector<Ref<Component>> components;
    for (const auto& component : focused->Components()) {
        components.emplace_back(component.get());
    }
    for (const auto& ref : components) {
        // Resolved just before its own call, so a component that an earlier handler destroyed or
        // disabled is passed over.
        Component* component = ref.Get();
        if (component == nullptr || !component->IsActiveAndEnabled()) {
            continue;
        }
        if (auto* handler = component->As<ISubmitHandler>()) {
            // Nothing thrown by a handler leaves this loop, so the remaining handlers still run
            // and Update goes on to the next key.
            try {
                handler->OnSubmit();
            } catch (const std::exception& error) {
                Log::Exception(error);
            } catch (...) {
                Log::Exception("unknown", "a non-standard exception escaped a submit handler");
            }
        }
    }
    // True means that a reachable control was submitted, even if none of its components handles
    // submits or a handler threw.
    return true;
}

void FocusNavigator::Update(const InputState& input)
{
    // The scope is settled once, before the keys. If a submit opens a page, later presses of the
    // same frame still act in the scope chosen here, and the page's scope is followed on the next
    // call.
    FollowTopScope();
    for (const KeyPress& press : input.KeyPresses()) {
        // An exact match: Shift held together with another modifier does not count, and Tab then
        // moves forward.
        const bool isShift = press.modifiers == KeyModifiers::Shift;
        switch (press.key) {
        case KeyCode::Tab:
            Move(isShift ? FocusMove::Previous : FocusMove::Next);
            break;
        case KeyCode::UpArrow:
            Move(FocusMove::Up);
            break;
        case KeyCode::DownArrow:
            Move(FocusMove::Down);
            break;
        case KeyCode::LeftArrow:
            Move(FocusMove::Left);
            break;
        case KeyCode::RightArrow:
            Move(FocusMove::Right);
            break;
        case KeyCode::Return:
        case KeyCode::Space:
            Submit();
            break;
        default:
            break;
        }
    }
}

void FocusNavigator::OnPointerPress(GameObject* pressed)
{
    // Cleared before following the scope; otherwise a scope that has just come on top would focus
    // its first control and scroll to it during a touch.
    _isKeyboardInUse = false;
    FollowTopScope();
    // A press on nothing, or on a control outside the followed scope, leaves the focus where it
    // was.
    if (pressed != nullptr && IsReachable(*pressed)) {
        SetFocused(pressed);
    }
    UpdateRing();
}

void FocusNavigator::Clear()
{
    if (GameObject* ring = _ring.Get()) {
        Destroy(*ring);
    }
    _ring.Reset();
    // Dropped directly and not through SetFocused, so no component hears of it and the scope keeps
    // its remembered control. With _hasFollowed false, the next FollowTopScope runs in full and
    // can restore that control.
    _focused.Reset();
    _scope.Reset();
    _hasFollowed = false;
}

void FocusNavigator::UpdateRing()
{
    GameObject* focused = _focused.Get();
    // A control that is hidden or ends up in another scope loses the ring here, while _focused
    // still points to it.
    const bool isShown = _isKeyboardInUse && focused != nullptr && focused->ActiveInHierarchy() &&
                         FocusScope::Enclosing(*focused) == _scope.Get();
    GameObject* ring = _ring.Get();
    if (!isShown) {
        if (ring != nullptr && ring->ActiveSelf()) {
            ring->SetActive(false);
        }
        return;
    }
    if (ring == nullptr) {
        // Built on first use, as a root object with its own canvas, so its sorting does not depend
        // on the canvas of the control it surrounds.
        ring = &GameObject::Create("FocusRing");
        ring->AddComponent<RectTransform>();
        ring->AddComponent<CanvasScaler>();
        ring->AddComponent<Canvas>().SetSortingOrder(kRingSortingOrder);
        GameObject& frame = GameObject::Create("Frame", ring);
        AddRect(frame, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
        struct Edge {
            const char* name;
            Vector2 anchorMin, anchorMax, pivot, size;
        };
        // Each line stretches along its edge: where its anchors lie apart, a size of 0 means the
        // frame's full length, and the other axis holds the thickness. The pivots sit on the
        // edges, which keeps the lines inside the frame, so resizing the frame alone moves all
        // four.
        for (const Edge& edge : {Edge{"Top", {0, 1}, {1, 1}, {0.5f, 1}, {0, kRingThickness}},
                                 Edge{"Bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, kRingThickness}},
                                 Edge{"Left", {0, 0}, {0, 1}, {0, 0.5f}, {kRingThickness, 0}},
                                 Edge{"Right", {1, 0}, {1, 1}, {1, 0.5f}, {kRingThickness, 0}}}) {
            GameObject& line = GameObject::Create(edge.name, &frame);
            AddRect(line, edge.anchorMin, edge.anchorMax, edge.pivot, edge.size);
            auto& image = line.AddComponent<Image>();
            image.SetColor(kRingColor);
            // The ring is drawn on top, so as a raycast target it would catch touches meant for
            // what lies below.
            image.SetRaycastTarget(false);
        }
        _ring = ring;
    }
    if (!ring->ActiveSelf()) {
        ring->SetActive(true);
    }
    auto* root = dynamic_cast<RectTransform*>(&ring->GetTransform());
    auto* frame = ring->ChildCount() > 0 ? dynamic_cast<RectTransform*>(&ring->Child(0)->GetTransform()) : nullptr;
    if (root == nullptr || frame == nullptr) {
        return;
    }
    const Rect target = ScreenRectOf(*focused);
    Vector2 low;
    Vector2 high;
    if (!root->ScreenPointToLocal({target.XMin(), target.YMin()}, low) ||
        !root->ScreenPointToLocal({target.XMax(), target.YMax()}, high)) {
        return;
    }
    const Rect rootRect = root->GetRect();
    // The frame is anchored at the root's centre, so its position is an offset from there. Corners
    // at (100, 200) and (300, 240) with a root centred on (0, 0) give a centre of (200, 220) and,
    // with 6 units added on every side, a size of 212 by 52.
    const Vector2 centre = (low + high) * 0.5f - rootRect.Center();
    const Vector2 size{std::abs(high.x - low.x) + 2.0f * kRingGap, std::abs(high.y - low.y) + 2.0f * kRingGap};
    // Written only on a change, so a control at rest causes no transform updates each frame.
    if (frame->AnchoredPosition() != centre) {
        frame->SetAnchoredPosition(centre);
    }
    if (frame->SizeDelta() != size) {
        frame->SetSizeDelta(size);
    }
}

}  // namespace engine
