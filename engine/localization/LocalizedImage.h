// Keeps the sprite of the image on its object in step with the selected
// locale, from an asset table entry that names a sprite per locale.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/localization/LocalizedString.h"

namespace engine {

class LocalizedImage : public Component {
public:
    const LocalizedAsset& Sprite() const { return _sprite; }
    void SetSprite(LocalizedAsset sprite);
    void Refresh();

    void Fields(FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Task<> Load(Locale locale);

    LocalizedAsset _sprite;
    ScopedSubscription _localeChanged;
    // Each refresh counts up, so that a slower earlier load cannot overwrite
    // a later one.
    int _generation = 0;
};

}  // namespace engine
