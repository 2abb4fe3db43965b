// Sizes its own rect to the minimum or preferred size that the components
// on the same object report (a layout group adding up its children, a
// label measuring its text), along each axis that it fits. The size is set
// with the current anchors, so the pivot stays where it is and the rect
// grows away from it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/RectTransform.h"

#include <array>
#include <string_view>

namespace engine {

enum class FitMode { Unconstrained, MinSize, PreferredSize };

constexpr auto EnumEntries(FitMode)
{
    using namespace std::string_view_literals;
    return std::array{std::pair{FitMode::Unconstrained, "Unconstrained"sv}, std::pair{FitMode::MinSize, "MinSize"sv},
                      std::pair{FitMode::PreferredSize, "PreferredSize"sv}};
}

class ContentSizeFitter : public Component, public LayoutController {
public:
    FitMode HorizontalFit() const { return _horizontalFit; }
    void SetHorizontalFit(FitMode mode);
    FitMode VerticalFit() const { return _verticalFit; }
    void SetVerticalFit(FitMode mode);

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    bool ControlsOwnRect() const override { return true; }

    void Fields(FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Fit(Axis axis, FitMode mode);
    void MarkLayoutDirty();

    FitMode _horizontalFit = FitMode::Unconstrained;
    FitMode _verticalFit = FitMode::Unconstrained;
};

}  // namespace engine
