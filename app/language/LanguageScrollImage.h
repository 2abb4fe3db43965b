// One flag of the language carousel: the flag picture of its own locale
// (whatever locale is selected) and, beside it, the language's own name, for
// people who do not know the flag.
#pragma once

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/localization/LocalizedString.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace app {

class LanguageScrollImage : public engine::Component {
public:
    // Loads the flag of `locale` and shows it, with the language's name.
    engine::Task<> SetLocale(engine::Locale locale);
    const engine::Locale& GetLocale() const { return _locale; }

    void Fields(engine::FieldVisitor& visitor) override;

private:
    engine::Ref<engine::Image> _image;
    engine::LocalizedAsset _sprites;
    // The language's name as its speakers write it: this entry read in the
    // flag's own locale.
    engine::Ref<engine::TextLabel> _nameLabel;
    engine::LocalizedString _languageName;
    engine::Locale _locale;
};

}  // namespace app
