/*
 * Each drag handler calls the base class before raising its event, so listeners run when the
 * scroll view has finished with that pointer data.
 */
#include "app/catalogue/ScrollRectWithEvents.h"

namespace app {

void ScrollRectWithEvents::OnBeginDrag(engine::PointerEventData& eventData)
{
    ScrollRect::OnBeginDrag(eventData);
    OnBeginDragEvent.Invoke(eventData);
}

void ScrollRectWithEvents::OnDrag(engine::PointerEventData& eventData)
{
    ScrollRect::OnDrag(eventData);
    OnDragEvent.Invoke(eventData);
}

void ScrollRectWithEvents::OnEndDrag(engine::PointerEventData& eventData)
{
    ScrollRect::OnEndDrag(eventData);
    OnEndDragEvent.Invoke(eventData);
}

}  // namespace app
