/*
 * Collects rects that may need work and, in RebuildDirty, turns them into layout walks followed by
 * size comparisons. MarkDirty feeds one of two queues in the shared State(), picked by
 * layoutDepth: layoutQueue normally, checkQueue while a layout is being applied. RebuildDirty
 * drains the first through RebuildRoots and RebuildTree, then hands the dirty and the changed
 * rects to CheckSizes. Notifications sent from there run after the LayoutScope has ended, so rects
 * they mark enter layoutQueue and cause another round. Work that spans component callbacks is held
 * in Refs, because a callback can destroy objects.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/LayoutElementSource.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

#include <exception>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Rounds of rebuild and notification per RebuildDirty call: enough for a
// notification that resizes something, which resizes something else, to
// settle before drawing; a cycle beyond that goes on next frame.
constexpr int kMaxRounds = 4;

struct RebuilderState {
    // Rects whose layout must be rebuilt (and size checked).
    std::vector<Ref<RectTransform>> layoutQueue;
    // Rects changed while a layout was being applied: size check only.
    std::vector<Ref<RectTransform>> checkQueue;
    // A count, not a flag: a component may call ForceRebuildLayoutImmediate inside a layout, and
    // the end of the inner one must not make MarkDirty take the outer one for finished.
    int layoutDepth = 0;
    bool hasReportedUnsettled = false;  // logged once until layout settles again
    LayoutPassStats stats;
};

RebuilderState& State()
{
    static RebuilderState state;
    return state;
}

// Counts a layout in progress for as long as it lives, even when a
// component's layout code throws.
class LayoutScope {
public:
    LayoutScope() { ++State().layoutDepth; }
    ~LayoutScope() { --State().layoutDepth; }
    LayoutScope(const LayoutScope&) = delete;
    LayoutScope& operator=(const LayoutScope&) = delete;
};

// Null for an object with a plain transform; callers then stop climbing or skip the child.
RectTransform* RectOf(const GameObject& object)
{
    return RectTransform::Cast(&object.GetTransform());
}

bool HasEnabledLayoutGroup(const GameObject& object)
{
    for (const LayoutGroup* group : object.GetComponents<LayoutGroup>()) {
        if (group->IsEnabled()) {
            return true;
        }
    }
    return false;
}

// Climbs while the parent has both a rect transform and an enabled group. For a label in a row in
// a column, where row and column carry groups and the column's parent does not, the result is the
// column.
RectTransform& LayoutRootOf(RectTransform& rect)
{
    RectTransform* root = &rect;
    for (;;) {
        GameObject* parent = root->GetGameObject().Parent();
        RectTransform* parentRect = parent != nullptr ? RectOf(*parent) : nullptr;
        if (parentRect == nullptr || !HasEnabledLayoutGroup(*parent)) {
            return *root;
        }
        root = parentRect;
    }
}

bool IsLive(const GameObject& object)
{
    return object.IsInLiveScene() && object.ActiveInHierarchy();
}

// Children of an active object that are active themselves and carry a rect
// transform; layout does not pass through plain transforms.
template <class F>
void ForEachLayoutChild(const GameObject& object, F&& visit)
{
    for (const auto& child : object.Children()) {
        // The object's own flag is enough here, since the walks start from an active object and go
        // down through active children.
        if (!child->ActiveSelf() || child->IsDestroying()) {
            continue;
        }
        if (RectTransform* rect = RectOf(*child)) {
            visit(*rect);
        }
    }
}

// Children come before the object's own components, so a group that sums up its children reads
// values already calculated for this axis.
void CalculateInputs(RectTransform& rect, Axis axis)
{
    ForEachLayoutChild(rect.GetGameObject(), [&](RectTransform& child) { CalculateInputs(child, axis); });
    // Counted once per axis: a complete rebuild of a tree of 5 objects adds 10.
    ++State().stats.objectsLaidOut;
    const auto& components = rect.GetGameObject().Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* component = components[i].get();
        if (auto* source = component->As<LayoutElementSource>(); source != nullptr && component->IsEnabled()) {
            if (axis == Axis::Horizontal) {
                source->CalculateLayoutInputHorizontal();
            } else {
                source->CalculateLayoutInputVertical();
            }
        }
    }
}

void RunControllers(RectTransform& rect, Axis axis, bool ownRect)
{
    const auto& components = rect.GetGameObject().Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* component = components[i].get();
        auto* controller = component->As<LayoutController>();
        if (controller == nullptr || !component->IsEnabled() || controller->ControlsOwnRect() != ownRect) {
            continue;
        }
        if (axis == Axis::Horizontal) {
            controller->SetLayoutHorizontal();
        } else {
            controller->SetLayoutVertical();
        }
    }
}

void ApplyLayout(RectTransform& rect, Axis axis)
{
    // Controllers of the object's own rect go first, so those that arrange children work with its
    // new size. The children follow last, once this object has placed them.
    RunControllers(rect, axis, true);
    RunControllers(rect, axis, false);
    ForEachLayoutChild(rect.GetGameObject(), [&](RectTransform& child) { ApplyLayout(child, axis); });
}

void RebuildTree(RectTransform& root)
{
    LayoutScope scope;
    // The horizontal axis is calculated and applied for the whole tree before the vertical one
    // starts, so a height may depend on a final width, as with wrapped text.
    for (const Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        CalculateInputs(root, axis);
        ApplyLayout(root, axis);
    }
}

// Keeps an exception inside one unit of work. A throwing component ends the rebuild of its root or
// its own notification, while the caller's loop goes on.
template <class F>
void Guarded(F&& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        Log::Exception(error);
    } catch (...) {
        Log::Exception("unknown", "a non-standard exception escaped the layout pass");
    }
}

// Works in two steps because the test for a root above another needs the full set of ids before
// the first rebuild.
void RebuildRoots(const std::vector<Ref<RectTransform>>& dirty)
{
    std::vector<Ref<RectTransform>> roots;
    std::unordered_set<ObjectId> rootIds;
    for (const Ref<RectTransform>& ref : dirty) {
        RectTransform* rect = ref.Get();
        if (rect == nullptr) {
            continue;
        }
        RectTransform& root = LayoutRootOf(*rect);
        // The insert fails for an id already present, so three dirty children of one column yield
        // a single root.
        if (IsLive(root.GetGameObject()) && rootIds.insert(root.Id()).second) {
            roots.emplace_back(&root);
        }
    }
    for (const Ref<RectTransform>& ref : roots) {
        // Resolved again here, as rebuilding an earlier root may have destroyed this one.
        RectTransform* root = ref.Get();
        if (root == nullptr) {
            continue;
        }
        bool isCovered = false;
        for (const GameObject* above = root->GetGameObject().Parent(); above != nullptr && !isCovered;
             above = above->Parent()) {
            isCovered = rootIds.contains(above->GetTransform().Id());
        }
        if (!isCovered) {
            ++State().stats.rootsRebuilt;
            Guarded([&] { RebuildTree(*root); });
        }
    }
}

}  // namespace

void LayoutRebuilder::CheckSizes(const std::vector<Ref<RectTransform>>& rects)
{
    for (const Ref<RectTransform>& ref : rects) {
        // Looked up at its turn, and the parent's size with it, so effects of earlier
        // notifications in this loop are taken into account.
        RectTransform* rect = ref.Get();
        if (rect != nullptr && IsLive(rect->GetGameObject())) {
            CheckSize(*rect, rect->ParentRect().Size());
        }
    }
}

void LayoutRebuilder::NotifyDimensionsChanged(RectTransform& rect)
{
    ++State().stats.notifiedRects;
    const Ref<GameObject> object(&rect.GetGameObject());
    // Both the object and its component list are read anew on each step: a handler may destroy the
    // object or change the list.
    for (std::size_t i = 0; object && i < object->Components().size(); ++i) {
        Component* component = object->Components()[i].get();
        if (component->IsEnabled()) {
            Guarded([&] { component->OnRectTransformDimensionsChange(); });
        }
    }
}

// Takes the parent's size as an argument so that a descent measures children against the size just
// computed. If a rect goes from 400 to 300 wide, its components hear first, then its children are
// measured against 300.
void LayoutRebuilder::CheckSize(RectTransform& rect, Vector2 parentSize)
{
    ++State().stats.rectsChecked;
    const Vector2 size = rect.SizeForParentSize(parentSize);
    if (!rect._hasKnownSize) {
        // Never seen active: there is no earlier size to differ from.
        rect._hasKnownSize = true;
        rect._knownSize = size;
        return;
    }
    if (size == rect._knownSize) {
        return;
    }
    // Stored before notifying, so a rect found in both lists of a round is not reported twice for
    // one change.
    rect._knownSize = size;
    const Ref<RectTransform> self(&rect);
    NotifyDimensionsChanged(rect);
    // A handler destroyed the rect, so the reference must not be used any more.
    if (!self) {
        return;
    }
    // Gathered before the descent, because notifying one child can add, remove or destroy its
    // siblings.
    std::vector<Ref<RectTransform>> children;
    ForEachLayoutChild(rect.GetGameObject(), [&](RectTransform& child) { children.emplace_back(&child); });
    for (const Ref<RectTransform>& child : children) {
        if (RectTransform* live = child.Get(); live != nullptr && live->GetGameObject().ActiveSelf()) {
            CheckSize(*live, size);
        }
    }
}

// The flags on the rect keep it from entering the same queue twice, however often it is marked.
// They are separate, so a rect can wait in both queues.
void LayoutRebuilder::MarkDirty(RectTransform& rect)
{
    RebuilderState& state = State();
    if (state.layoutDepth > 0) {
        if (!rect._isCheckQueued) {
            rect._isCheckQueued = true;
            state.checkQueue.emplace_back(&rect);
        }
        return;
    }
    if (!rect._isLayoutQueued) {
        rect._isLayoutQueued = true;
        state.layoutQueue.emplace_back(&rect);
    }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect)
{
    if (!IsLive(rect.GetGameObject())) {
        return;
    }
    // Not wrapped in Guarded, so an exception from a component reaches the caller.
    RebuildTree(rect);
}

void LayoutRebuilder::RebuildDirty()
{
    RebuilderState& state = State();
    // Also drops what ForceRebuildLayoutImmediate has counted since the previous pass.
    state.stats = {};
    while (HasDirty() && state.stats.rounds < kMaxRounds) {
        ++state.stats.rounds;
        std::vector<Ref<RectTransform>> dirty = std::exchange(state.layoutQueue, {});
        // Flags are cleared before any component code runs; otherwise a rect marked again by a
        // notification would be taken as still queued and lost.
        for (const Ref<RectTransform>& ref : dirty) {
            if (RectTransform* rect = ref.Get()) {
                rect->_isLayoutQueued = false;
            }
        }
        RebuildRoots(dirty);
        // Everything the layout changed is in the check queue now; the
        // dirty rects themselves are checked too.
        std::vector<Ref<RectTransform>> changed = std::exchange(state.checkQueue, {});
        for (const Ref<RectTransform>& ref : changed) {
            if (RectTransform* rect = ref.Get()) {
                rect->_isCheckQueued = false;
            }
        }
        CheckSizes(dirty);
        CheckSizes(changed);
    }
    if (!HasDirty()) {
        state.hasReportedUnsettled = false;
    } else if (!state.hasReportedUnsettled) {
        state.hasReportedUnsettled = true;
        Log::ErrorFormat("layout did not settle after {} rounds; {} rects wait for the next frame", kMaxRounds,
                         state.layoutQueue.size() + state.checkQueue.size());
    }
}

// True with check entries alone, as after a forced rebuild; such a round rebuilds no roots and
// goes straight to the size checks.
bool LayoutRebuilder::HasDirty()
{
    const RebuilderState& state = State();
    return !state.layoutQueue.empty() || !state.checkQueue.empty();
}

// Refers to the live counters, so the next RebuildDirty resets the values behind a kept reference.
const LayoutPassStats& LayoutRebuilder::LastPassStats()
{
    return State().stats;
}

}  // namespace engine
