/*
 * Keeps one group's alpha and input switches and folds the groups above an object into effective
 * values. The three Effective functions share ForEachGroup, which walks from the object to the top
 * and hands each enabled group to a lambda that accumulates the result. Nothing is cached here, so
 * each call walks the parents again.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneRevision.h"

namespace engine {

void CanvasGroup::SetAlpha(float alpha)
{
    // Setting the same value again costs no revision bump, so callers may set it every frame.
    if (alpha == _alpha) {
        return;
    }
    _alpha = alpha;
    SceneRevision::Bump();
}

void CanvasGroup::SetInteractable(bool value)
{
    if (value == _isInteractable) {
        return;
    }
    _isInteractable = value;
    SceneRevision::BumpAncestry();
}

void CanvasGroup::SetIgnoreParentGroups(bool value)
{
    if (value == _ignoreParentGroups) {
        return;
    }
    _ignoreParentGroups = value;
    SceneRevision::BumpAncestry();
}

void CanvasGroup::OnEnable()
{
    SceneRevision::BumpAncestry();
}

void CanvasGroup::OnDisable()
{
    SceneRevision::BumpAncestry();
}

void CanvasGroup::SetBlocksRaycasts(bool value)
{
    _blocksRaycasts = value;
}

namespace {
template <class F>
void ForEachGroup(const GameObject& object, F&& visit)
{
    for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
        for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            // A disabled group is skipped before its ignore flag is read, so it neither
            // contributes nor ends the walk.
            if (!group->IsEnabled()) {
                continue;
            }
            visit(*group);
            // Tested after the visit, so the group that ends the walk still counts itself.
            if (group->IgnoreParentGroups()) {
                return;
            }
        }
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object)
{
    float alpha = 1.0f;
    // Alphas of 0.5 on the object and 0.8 on its parent give 0.4, or 0.5 if the object's group
    // ignores its parents. With no group the result stays 1.
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.Alpha(); });
    return alpha;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& object)
{
    bool value = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { value = value && g.IsInteractable(); });
    return value;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& object)
{
    bool value = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { value = value && g.BlocksRaycasts(); });
    return value;
}

void CanvasGroup::Fields(FieldVisitor& visitor)
{
    visitor.Field("alpha", _alpha);
    visitor.Field("interactable", _isInteractable);
    visitor.Field("blocksRaycasts", _blocksRaycasts);
    visitor.Field("ignoreParentGroups", _ignoreParentGroups);
}

}  // namespace engine
