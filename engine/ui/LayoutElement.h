// Fixed layout sizes for one object, overriding what the object's other
// components measure (LayoutElementSource.h). A value below zero leaves
// that property to them. With ignoreLayout set, the parent's layout group
// neither places nor counts the object.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/LayoutElementSource.h"

namespace engine {

class RectTransform;

class LayoutElement : public Component, public LayoutElementSource {
public:
    bool IgnoreLayout() const { return _ignoreLayout; }
    void SetIgnoreLayout(bool value);

    float MinWidth() const override { return _minWidth; }
    float PreferredWidth() const override { return _preferredWidth; }
    float FlexibleWidth() const override { return _flexibleWidth; }
    float MinHeight() const override { return _minHeight; }
    float PreferredHeight() const override { return _preferredHeight; }
    float FlexibleHeight() const override { return _flexibleHeight; }
    int LayoutPriority() const override { return _layoutPriority; }

    void SetMinWidth(float value);
    void SetPreferredWidth(float value);
    void SetFlexibleWidth(float value);
    void SetMinHeight(float value);
    void SetPreferredHeight(float value);
    void SetFlexibleHeight(float value);
    void SetLayoutPriority(int value);

    void Fields(FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(float& field, float value);
    void MarkLayoutDirty();

    bool _ignoreLayout = false;
    float _minWidth = -1.0f;
    float _preferredWidth = -1.0f;
    float _flexibleWidth = -1.0f;
    float _minHeight = -1.0f;
    float _preferredHeight = -1.0f;
    float _flexibleHeight = -1.0f;
    int _layoutPriority = 1;
};

}  // namespace engine
