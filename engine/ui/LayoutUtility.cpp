/*
 * Decides the size a rect asks for by letting the enabled LayoutElementSource components on its
 * object compete. Resolve settles a single property, chosen by member pointer, while Sizes settles
 * three in one walk through Best. Both apply the same rule, so a change to one must be made in the
 * other or MinSize and Sizes will disagree. Nothing is cached here: each call asks the components
 * again.
 */
#include "engine/ui/LayoutUtility.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutElementSource.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

using Getter = float (LayoutElementSource::*)() const;

// Given 50 and 80 at priority 0 and 30 at priority 1, the result is 30: priority beats size, and
// the larger value counts only between equals.
float Resolve(const RectTransform& rect, Getter getter, float fallback)
{
    float result = fallback;
    int bestPriority = std::numeric_limits<int>::min();
    for (const auto& component : rect.GetGameObject().Components()) {
        const auto* source = component->As<LayoutElementSource>();
        if (source == nullptr || !component->IsEnabled()) {
            continue;
        }
        const float value = (source->*getter)();
        // A negative value means no opinion. It is dropped before priorities are compared, so a
        // high-priority source that leaves this property unset does not hide a lower one.
        if (value < 0.0f) {
            continue;
        }
        const int priority = source->LayoutPriority();
        if (priority > bestPriority) {
            bestPriority = priority;
            result = value;
        } else if (priority == bestPriority) {
            result = std::max(result, value);
        }
    }
    return result;
}

// One property's winner among the sources: highest priority, then largest.
struct Best {
    // Begins as the fallback and stays so if no source makes a valid offer.
    float value;
    int priority = std::numeric_limits<int>::min();

    void Offer(float candidate, int candidatePriority)
    {
        if (candidate < 0.0f) {
            return;
        }
        if (candidatePriority > priority) {
            priority = candidatePriority;
            value = candidate;
        } else if (candidatePriority == priority) {
            value = std::max(value, candidate);
        }
    }
};

}  // namespace

LayoutUtility::LayoutSizes LayoutUtility::Sizes(const RectTransform& rect, Axis axis)
{
    const bool isHorizontal = axis == Axis::Horizontal;
    // Each property has its own winner, so the minimum may come from one component and the
    // preferred size from another.
    Best min{0.0f};
    Best preferred{0.0f};
    Best flexible{0.0f};
    for (const auto& component : rect.GetGameObject().Components()) {
        const auto* source = component->As<LayoutElementSource>();
        if (source == nullptr || !component->IsEnabled()) {
            continue;
        }
        const int priority = source->LayoutPriority();
        min.Offer(isHorizontal ? source->MinWidth() : source->MinHeight(), priority);
        preferred.Offer(isHorizontal ? source->PreferredWidth() : source->PreferredHeight(), priority);
        flexible.Offer(isHorizontal ? source->FlexibleWidth() : source->FlexibleHeight(), priority);
    }
    // With a minimum of 100 and a preferred size of 60, the preferred size returned is 100.
    return {min.value, std::max(min.value, preferred.value), flexible.value};
}

float LayoutUtility::MinSize(const RectTransform& rect, Axis axis)
{
    return Resolve(rect, axis == Axis::Horizontal ? &LayoutElementSource::MinWidth : &LayoutElementSource::MinHeight,
                   0.0f);
}

float LayoutUtility::PreferredSize(const RectTransform& rect, Axis axis)
{
    const Getter getter =
        axis == Axis::Horizontal ? &LayoutElementSource::PreferredWidth : &LayoutElementSource::PreferredHeight;
    // Walks the components twice; Sizes is cheaper when more than one value is needed.
    return std::max(MinSize(rect, axis), Resolve(rect, getter, 0.0f));
}

float LayoutUtility::FlexibleSize(const RectTransform& rect, Axis axis)
{
    return Resolve(
        rect, axis == Axis::Horizontal ? &LayoutElementSource::FlexibleWidth : &LayoutElementSource::FlexibleHeight,
        0.0f);
}

bool LayoutUtility::TakesPartInLayout(const RectTransform& rect)
{
    const GameObject& object = rect.GetGameObject();
    // Objects being destroyed can still be among the children, so they are ruled out explicitly.
    if (!object.ActiveInHierarchy() || object.IsDestroying()) {
        return false;
    }
    for (const auto& component : object.Components()) {
        const auto* element = component->As<LayoutElement>();
        if (element != nullptr && element->IsEnabled() && element->IgnoreLayout()) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
