/*
 * Funnels visible changes through SetDirty, which raises the graphic's own version and the
 * scene-wide revision, and answers hit tests in the order state, rect, masks.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneRevision.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::SetColor(Color color)
{
    if (color == _color) {
        return;
    }
    _color = color;
    SetDirty();
}

RectTransform& Graphic::GetRectTransform() const
{
    auto* rect = RectTransform::Cast(&GetTransform());
    ENGINE_ASSERT(rect != nullptr, "a graphic needs a rect transform");
    return *rect;
}

Canvas* Graphic::GetCanvas() const
{
    return Canvas::CanvasFor(GetGameObject());
}

bool Graphic::IsRaycastHit(Vector2 screenPoint) const
{
    if (!IsActiveAndEnabled()) {
        return false;
    }
    const auto* rect = RectTransform::Cast(&GetTransform());
    if (rect == nullptr || !rect->ContainsScreenPoint(screenPoint)) {
        return false;
    }
    return RectMask::IsVisibleThroughMasks(GetGameObject(), screenPoint);
}

void Graphic::SetDirty()
{
    ++_version;
    SceneRevision::Bump();
    // Without a game object there is no transform to invalidate, but the change is still counted.
    if (HasGameObject()) {
        GetTransform().InvalidateBounds();
    }
}

void Graphic::Fields(FieldVisitor& visitor)
{
    visitor.Field("color", _color);
    visitor.Field("raycastTarget", _isRaycastTarget);
    // Reading writes the members directly, past SetColor, so the change has to be recorded here.
    if (visitor.IsReading()) {
        SetDirty();
    }
}

}  // namespace engine
