// A vertical list whose cost is what shows: it makes as many row objects
// as fit the viewport, plus a margin above and below, and binds them to
// the items that are in view as the list scrolls. Rows have one height;
// the content is sized for every item, so the scroll view and its
// indicator behave as if every row were there. Item i always lands in row
// object i modulo the pool, so scrolling by one row rebinds one object.
//
// The owner (a page) says how to make a row and how to bind one to an item;
// the rows are children of the content, which this class sizes. A list of
// up to twice the pool gets a row object for each item.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

class GameObject;
class RectTransform;
class ScrollRect;

struct RecycledRowsLayout {
    float rowHeight = 200.0f;
    float spacing = 0.0f;
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;
    float paddingLeft = 0.0f;
    float paddingRight = 0.0f;
    // Rows kept bound beyond each edge of the viewport.
    int marginRows = 2;
};

class RecycledRows {
public:
    using CreateRow = std::function<GameObject*(GameObject& content)>;
    using BindRow = std::function<void(GameObject& row, std::size_t item)>;

    RecycledRows() = default;
    ~RecycledRows();
    RecycledRows(const RecycledRows&) = delete;
    RecycledRows& operator=(const RecycledRows&) = delete;

    // Takes the content the rows go under and, optionally, the scroll view
    // that moves it (without one, the list shows what fits the screen).
    void Attach(RectTransform& content, ScrollRect* scroll, RecycledRowsLayout layout, CreateRow create, BindRow bind);

    // The number of items. The content is resized and every row bound
    // again; the scroll position is kept where it still fits.
    void SetCount(std::size_t count);
    std::size_t Count() const { return _count; }
    // Binds the rows in view again (their items changed, not their number).
    void Rebind();
    // Follows the scroll position: binds the rows that came into view.
    void Sync();

    // The row objects made so far (shown or not).
    std::size_t RowObjectCount() const { return _rows.size(); }
    // The items bound to a shown row now, in no particular order.
    std::vector<std::size_t> ShownItems() const;
    // The row bound to `item`, or null when it is not in the window.
    GameObject* RowFor(std::size_t item) const;
    // Scrolls so that `item` is at the top (or as near as the end allows).
    void ScrollTo(std::size_t item);

private:
    struct Row {
        Ref<GameObject> object;
        // The item bound, or npos.
        std::size_t item = static_cast<std::size_t>(-1);
    };

    float Pitch() const { return _layout.rowHeight + _layout.spacing; }
    float ViewportHeight() const;
    // The pool size for the viewport: what fits, plus the margins.
    std::size_t PoolSize() const;
    void EnsureRows(std::size_t wanted);
    void Place(Row& row, std::size_t item);
    void Bind(bool force);

    Ref<RectTransform> _content;
    Ref<ScrollRect> _scroll;
    RecycledRowsLayout _layout;
    CreateRow _create;
    BindRow _bind;
    SubscriptionId _subscription{};
    bool _isSubscribed = false;
    std::size_t _count = 0;
    std::vector<Row> _rows;
};

}  // namespace engine
