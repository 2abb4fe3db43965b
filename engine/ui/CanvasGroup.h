// Alpha and input switches for a whole subtree. Effective values combine
// down the hierarchy (alphas multiply, switches must all be on) up to and
// including the first group that ignores its parents.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    bool IsInteractable() const { return _isInteractable; }
    void SetInteractable(bool value);
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool value);
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value);

    // Combined over the object and its ancestors.
    static float EffectiveAlpha(const GameObject& object);
    static bool EffectiveInteractable(const GameObject& object);
    static bool EffectiveBlocksRaycasts(const GameObject& object);

    void Fields(FieldVisitor& visitor) override;

protected:
    // Selectables below follow a group that comes or goes.
    void OnEnable() override;
    void OnDisable() override;

private:
    float _alpha = 1.0f;
    bool _isInteractable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace engine
