// Base of everything a canvas draws (images, labels): a colour, whether it
// catches touches, and the hit test that the event system uses.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    Color GetColor() const { return _color; }
    void SetColor(Color color);
    bool IsRaycastTarget() const { return _isRaycastTarget; }
    void SetRaycastTarget(bool value) { _isRaycastTarget = value; }

    RectTransform& GetRectTransform() const;
    Canvas* GetCanvas() const;

    // Whether a touch at the screen point would land on this graphic: it
    // is active and enabled, the point is inside its rect and inside every
    // enabled RectMask above it.
    virtual bool IsRaycastHit(Vector2 screenPoint) const;

    void Fields(FieldVisitor& visitor) override;

    // Counts the graphic's own visible changes (colour, sprite, text, mesh
    // settings); placement changes are not counted here.
    std::uint64_t Version() const { return _version; }

protected:
    // Records a visible change.
    void SetDirty();

private:
    Color _color = Color::White();
    bool _isRaycastTarget = true;
    std::uint64_t _version = 0;
};

}  // namespace engine
