// Base of the layout groups that place an object's children in a row or a
// column. The group is a LayoutController (it sets the children's rects)
// and a LayoutElementSource (it reports the size its children need, so a
// ContentSizeFitter or an enclosing group can size it).
//
// Along the group's own axis, children get their minimum sizes when space
// is short, their preferred sizes when it suffices, and share what is left
// beyond that by their flexible sizes; with no flexible child the row is
// aligned inside the free space instead. Across the axis each child gets
// the inner size of the group, clamped to its minimum and (unless it is
// flexible) to its preferred size. Children that are inactive, or whose
// LayoutElement ignores layout, are skipped. A child's rect is anchored to
// the group's top left along each axis that the group places; its size is
// set only along axes whose "control child" switch is on, else its own size
// is kept and it is aligned inside its cell. Children are assumed unscaled.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/LayoutElementSource.h"
#include "engine/ui/RectTransform.h"

#include <array>
#include <string_view>
#include <vector>

namespace engine {

// Where children sit inside the group when they do not fill it.
enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

constexpr auto EnumEntries(ChildAlignment)
{
    using namespace std::string_view_literals;
    return std::array{std::pair{ChildAlignment::UpperLeft, "UpperLeft"sv},
                      std::pair{ChildAlignment::UpperCenter, "UpperCenter"sv},
                      std::pair{ChildAlignment::UpperRight, "UpperRight"sv},
                      std::pair{ChildAlignment::MiddleLeft, "MiddleLeft"sv},
                      std::pair{ChildAlignment::MiddleCenter, "MiddleCenter"sv},
                      std::pair{ChildAlignment::MiddleRight, "MiddleRight"sv},
                      std::pair{ChildAlignment::LowerLeft, "LowerLeft"sv},
                      std::pair{ChildAlignment::LowerCenter, "LowerCenter"sv},
                      std::pair{ChildAlignment::LowerRight, "LowerRight"sv}};
}

// Space kept free inside the group's rect, in layout units.
struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    constexpr bool operator==(const RectOffset&) const = default;
    constexpr float Horizontal() const { return left + right; }
    constexpr float Vertical() const { return top + bottom; }
    void Fields(FieldVisitor& visitor);
};

class LayoutGroup : public Component, public LayoutElementSource, public LayoutController {
public:
    RectOffset Padding() const { return _padding; }
    void SetPadding(RectOffset padding);
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing);
    ChildAlignment Alignment() const { return _childAlignment; }
    void SetAlignment(ChildAlignment alignment);
    bool ControlsChildWidth() const { return _controlChildWidth; }
    void SetControlChildWidth(bool value);
    bool ControlsChildHeight() const { return _controlChildHeight; }
    void SetControlChildHeight(bool value);
    bool ForcesExpandWidth() const { return _childForceExpandWidth; }
    void SetChildForceExpandWidth(bool value);
    bool ForcesExpandHeight() const { return _childForceExpandHeight; }
    void SetChildForceExpandHeight(bool value);
    // Places the last child first.
    bool IsReverseArrangement() const { return _reverseArrangement; }
    void SetReverseArrangement(bool value);

    void CalculateLayoutInputHorizontal() override { CalculateAlongAxis(Axis::Horizontal); }
    void CalculateLayoutInputVertical() override { CalculateAlongAxis(Axis::Vertical); }
    float MinWidth() const override { return _totalMin[0]; }
    float PreferredWidth() const override { return _totalPreferred[0]; }
    float FlexibleWidth() const override { return _totalFlexible[0]; }
    float MinHeight() const override { return _totalMin[1]; }
    float PreferredHeight() const override { return _totalPreferred[1]; }
    float FlexibleHeight() const override { return _totalFlexible[1]; }

    void SetLayoutHorizontal() override { SetChildrenAlongAxis(Axis::Horizontal); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(Axis::Vertical); }

    // The children that the group places, in placement order.
    std::vector<RectTransform*> LayoutChildren() const;

    void Fields(FieldVisitor& visitor) override;

protected:
    // True when children are stacked top to bottom, false for left to right.
    virtual bool IsVertical() const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    struct ChildSizes {
        float min = 0.0f;
        float preferred = 0.0f;
        float flexible = 0.0f;
    };

    void CalculateAlongAxis(Axis axis);
    void SetChildrenAlongAxis(Axis axis);
    ChildSizes SizesOf(const RectTransform& child, Axis axis) const;
    // The first position along `axis` for content of the given size,
    // padding excluded, aligned inside the group's rect.
    float StartOffset(Axis axis, float contentSize) const;
    float AlignmentOnAxis(Axis axis) const;
    bool ControlsSize(Axis axis) const;
    bool ForcesExpand(Axis axis) const;
    float OwnSize(Axis axis) const;
    void MarkLayoutDirty();
    template <class T>
    void Set(T& field, T value);

    RectOffset _padding;
    float _spacing = 0.0f;
    ChildAlignment _childAlignment = ChildAlignment::UpperLeft;
    bool _controlChildWidth = true;
    bool _controlChildHeight = true;
    bool _childForceExpandWidth = true;
    bool _childForceExpandHeight = true;
    bool _reverseArrangement = false;

    // Results of the last input calculation, per axis.
    float _totalMin[2] = {0.0f, 0.0f};
    float _totalPreferred[2] = {0.0f, 0.0f};
    float _totalFlexible[2] = {0.0f, 0.0f};
};

}  // namespace engine
