// Keeps the text of the label on its object in step with the selected
// locale: it shows the entry's text once the layer is ready and again after
// every change of locale. Without a localization layer (or when no locale
// has the entry) the label keeps the text it has.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/localization/LocalizedString.h"

namespace engine {

class TextLabel;

class LocalizedText : public Component {
public:
    const LocalizedString& String() const { return _string; }
    void SetString(LocalizedString string);
    // Shows the current locale's text now (or once the layer is ready).
    void Refresh();

    void Fields(FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Task<> RefreshWhenReady();
    void Apply();

    LocalizedString _string;
    ScopedSubscription _localeChanged;
};

}  // namespace engine
