// The engine's scroll view with three events for the start, the course and
// the end of a drag. Each event is raised after the scroll view's own
// handling, with the same pointer data.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ScrollRect.h"

namespace app {

class ScrollRectWithEvents : public engine::ScrollRect {
public:
    engine::Event<const engine::PointerEventData&> OnBeginDragEvent;
    engine::Event<const engine::PointerEventData&> OnDragEvent;
    engine::Event<const engine::PointerEventData&> OnEndDragEvent;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
};

}  // namespace app
