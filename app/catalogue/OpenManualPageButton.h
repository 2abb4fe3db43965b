// Opens the short manual of its kind.
#pragma once

#include "app/catalogue/ManualType.h"
#include "app/pages/PageBaseButton.h"

namespace app {

class OpenManualPageButton : public PageBaseButton {
public:
    void OnClick() override;
    ManualType GetManualType() const { return _manualType; }
    void SetManualType(ManualType manualType) { _manualType = manualType; }
    void Fields(engine::FieldVisitor& visitor) override;

private:
    ManualType _manualType{};
};

}  // namespace app
