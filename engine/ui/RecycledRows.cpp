/*
 * Shows a long list through a small pool of row objects. Attach stores the callbacks and follows
 * the scroll view, SetCount sizes the content and makes the rows, and from then on each scroll
 * report runs Sync. All of these end in Bind, which works out the window of items around the
 * scroll position, maps each to a slot by modulo, and touches only slots whose item changed unless
 * forced. Attach must come first, since without a content nothing is bound.
 */
#include "engine/ui/RecycledRows.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr std::size_t kNoItem = static_cast<std::size_t>(-1);

}  // namespace

RecycledRows::~RecycledRows()
{
    // The subscribed callback captures `this`, so it must not outlive this object.
    if (ScrollRect* scroll = _scroll.Get(); scroll != nullptr && _isSubscribed) {
        scroll->OnValueChanged.Unsubscribe(_subscription);
    }
}

void RecycledRows::Attach(RectTransform& content, ScrollRect* scroll, RecycledRowsLayout layout, CreateRow create,
                          BindRow bind)
{
    // This has to run before `_scroll` and `_subscription` are overwritten, or the old view would
    // keep calling Sync.
    if (ScrollRect* old = _scroll.Get(); old != nullptr && _isSubscribed) {
        old->OnValueChanged.Unsubscribe(_subscription);
    }
    _isSubscribed = false;
    _content = &content;
    _scroll = scroll;
    _layout = layout;
    // Pitch() is used as a divisor, so these limits keep it at 1 or more. The margin is later cast
    // to an unsigned type, where a negative number would become huge.
    _layout.rowHeight = std::max(_layout.rowHeight, 1.0f);
    _layout.spacing = std::max(_layout.spacing, 0.0f);
    _layout.marginRows = std::max(_layout.marginRows, 0);
    _create = std::move(create);
    _bind = std::move(bind);
    if (scroll != nullptr) {
        // The scroll view reports each change of position once, in its late
        // update; the rows follow in the same frame.
        _subscription = scroll->OnValueChanged.Subscribe([this](Vector2) { Sync(); });
        _isSubscribed = true;
    }
}

float RecycledRows::ViewportHeight() const
{
    if (const ScrollRect* scroll = _scroll.Get()) {
        if (const RectTransform* viewport = scroll->Viewport()) {
            return viewport->GetRect().height;
        }
    }
    if (const RectTransform* content = _content.Get()) {
        if (const RectTransform* parent = content->ParentRectTransform()) {
            const float height = parent->GetRect().height;
            // A parent without height, perhaps not laid out yet, falls through to the screen
            // height.
            if (height > 0.0f) {
                return height;
            }
        }
    }
    return static_cast<float>(Screen::Height());
}

std::size_t RecycledRows::PoolSize() const
{
    const float visible = std::max(ViewportHeight(), 0.0f);
    // The extra row covers a viewport that cuts through rows at both ends. A height of 1000 with
    // pitch 200 fits 5, but scrolled by 100 it shows parts of 6; with 2 margin rows the pool is
    // 10.
    const auto fit = static_cast<std::size_t>(std::ceil(visible / Pitch())) + 1;
    return fit + 2 * static_cast<std::size_t>(_layout.marginRows);
}

void RecycledRows::SetCount(std::size_t count)
{
    _count = count;
    if (RectTransform* content = _content.Get()) {
        // There is one gap fewer than rows: 3 rows of 200 with spacing 10 take 620. An empty list
        // is handled apart, as the formula would give minus the spacing.
        const float rows = count == 0 ? 0.0f : static_cast<float>(count) * Pitch() - _layout.spacing;
        const Vector2 size = content->SizeDelta();
        content->SetSizeDelta({size.x, _layout.paddingTop + rows + _layout.paddingBottom});
        // Keep the position where it still fits: a shorter list puts the
        // view back within it.
        if (ScrollRect* scroll = _scroll.Get()) {
            const float most = std::max(content->SizeDelta().y - ViewportHeight(), 0.0f);
            const Vector2 position = scroll->ContentPosition();
            if (position.y > most) {
                scroll->SetContentPosition({position.x, most});
                scroll->SetVelocity({});
            }
        }
    }
    // Forced, because the same index may now stand for different data.
    Bind(true);
}

void RecycledRows::Rebind()
{
    Bind(true);
}

void RecycledRows::Sync()
{
    Bind(false);
}

void RecycledRows::EnsureRows(std::size_t wanted)
{
    RectTransform* content = _content.Get();
    if (content == nullptr || !_create) {
        return;
    }
    if (wanted > _rows.size()) {
        // A bigger pool (the viewport grew): items map onto slots anew.
        for (Row& row : _rows) {
            row.item = kNoItem;
        }
    }
    while (_rows.size() < wanted) {
        GameObject* object = _create(content->GetGameObject());
        // Bind carries on with the rows that exist, and the next Bind asks for the rest again.
        if (object == nullptr) {
            return;
        }
        _rows.push_back({object, kNoItem});
    }
}

void RecycledRows::Place(Row& row, std::size_t item)
{
    GameObject* object = row.object.Get();
    if (object == nullptr) {
        return;
    }
    if (auto* rect = RectTransform::Cast(&object->GetTransform())) {
        rect->SetAnchorMin({0.0f, 1.0f});
        rect->SetAnchorMax({1.0f, 1.0f});
        rect->SetPivot({0.5f, 1.0f});
        // The row stretches across the content less its paddings. With content 400 wide, left 30
        // and right 10, it is 360 wide and shifted by 10, so it spans 30 to 390.
        rect->SetSizeDelta({-(_layout.paddingLeft + _layout.paddingRight), _layout.rowHeight});
        rect->SetAnchoredPosition({(_layout.paddingLeft - _layout.paddingRight) * 0.5f,
                                   -(_layout.paddingTop + static_cast<float>(item) * Pitch())});
    }
}

void RecycledRows::Bind(bool force)
{
    const RectTransform* content = _content.Get();
    if (content == nullptr) {
        return;
    }
    // A short list (up to twice the pool) gets a row for every item: it
    // costs little, and keyboard focus, which walks the rows that exist,
    // reaches every item in order from either end.
    const std::size_t window = _count <= 2 * PoolSize() ? _count : PoolSize();
    // Rows already made stay in use while there are items for them, and the pool never exceeds the
    // count, so after growth every slot gets an item.
    const std::size_t pool = std::max(window, std::min(_rows.size(), _count));
    if (pool > _rows.size()) {
        EnsureRows(pool);
        force = true;
    }
    const std::size_t slots = _rows.size();
    if (slots == 0) {
        return;
    }
    // Pulling the list past its top gives a negative offset, which must be clamped before the
    // unsigned cast. At y 1070 with top padding 20 and pitch 210, the top item is 5, and a margin
    // of 2 starts the window at 3.
    const float scrolled = std::max(content->AnchoredPosition().y - _layout.paddingTop, 0.0f);
    const auto top = static_cast<std::size_t>(scrolled / Pitch());
    const std::size_t margin = static_cast<std::size_t>(_layout.marginRows);
    std::size_t first = top > margin ? top - margin : 0;
    // The window is as long as the pool; near the end it starts earlier.
    if (_count >= slots) {
        first = std::min(first, _count - slots);
    } else {
        first = 0;
    }
    const std::size_t last = std::min(_count, first + slots);
    std::vector<bool> used(slots, false);
    for (std::size_t item = first; item < last; ++item) {
        // The window is no longer than the pool, so no two items share a slot. With 10 slots,
        // moving from items 3..12 to 4..13 changes only slot 3, from item 3 to item 13.
        const std::size_t slot = item % slots;
        used[slot] = true;
        Row& row = _rows[slot];
        GameObject* object = row.object.Get();
        if (object == nullptr) {
            continue;
        }
        if (force || row.item != item) {
            row.item = item;
            Place(row, item);
            object->SetActive(true);
            if (_bind) {
                _bind(*object, item);
            }
        }
    }
    for (std::size_t slot = 0; slot < slots; ++slot) {
        // Slots left over when the list is shorter than the pool are hidden once; clearing the
        // item keeps later passes from repeating it.
        if (!used[slot] && _rows[slot].item != kNoItem) {
            _rows[slot].item = kNoItem;
            if (GameObject* object = _rows[slot].object.Get()) {
                object->SetActive(false);
            }
        }
    }
}

std::vector<std::size_t> RecycledRows::ShownItems() const
{
    std::vector<std::size_t> items;
    for (const Row& row : _rows) {
        if (row.item != kNoItem && row.object.Get() != nullptr) {
            items.push_back(row.item);
        }
    }
    return items;
}

GameObject* RecycledRows::RowFor(std::size_t item) const
{
    for (const Row& row : _rows) {
        if (row.item == item) {
            return row.object.Get();
        }
    }
    return nullptr;
}

void RecycledRows::ScrollTo(std::size_t item)
{
    ScrollRect* scroll = _scroll.Get();
    const RectTransform* content = _content.Get();
    if (scroll == nullptr || content == nullptr) {
        return;
    }
    const float most = std::max(content->SizeDelta().y - ViewportHeight(), 0.0f);
    // With 50 rows of pitch 200, no spacing or padding and a viewport of 1000, the limit is 9000,
    // so item 48 at 9600 stops there.
    const float y = std::min(_layout.paddingTop + static_cast<float>(item) * Pitch(), most);
    scroll->SetContentPosition({scroll->ContentPosition().x, y});
    scroll->SetVelocity({});
    // Binds at once instead of waiting for the scroll view's late update, so RowFor can find the
    // item right after this call.
    Sync();
}

}  // namespace engine
