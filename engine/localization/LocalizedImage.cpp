/*
 * Puts the sprite that an asset entry names for the selected locale on the object's Image.
 * Enabling, a new reference and the locale event all go through Refresh, which starts a Load for
 * the locale selected at that moment. Loads may finish in any order, and _generation lets only the
 * newest reach the image.
 */
#include "engine/localization/LocalizedImage.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace engine {

void LocalizedImage::Fields(FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("_sprite", _sprite);
}

void LocalizedImage::SetSprite(LocalizedAsset sprite)
{
    _sprite = std::move(sprite);
    Refresh();
}

void LocalizedImage::OnEnable()
{
    if (Localization* localization = Localization::Current()) {
        Ref<LocalizedImage> self(this);
        _localeChanged = ScopedSubscription(localization->OnSelectedLocaleChanged, [self](const Locale&) {
            if (self) {
                self->Refresh();
            }
        });
    }
    Refresh();
}

void LocalizedImage::OnDisable()
{
    _localeChanged.Reset();
}

void LocalizedImage::Refresh()
{
    const Localization* localization = Localization::Current();
    if (localization == nullptr || _sprite.IsEmpty()) {
        return;
    }
    Load(localization->SelectedLocale()).Forget();
}

Task<> LocalizedImage::Load(Locale locale)
{
    const CancellationToken token = DestroyToken();
    // Two quick refreshes number their loads 1 and 2; if load 1 finishes last, 1 differs from 2
    // and its sprite is dropped.
    const int generation = ++_generation;
    auto sprite = co_await _sprite.LoadAssetAsync<engine::Sprite>(std::move(locale), token);
    token.ThrowIfCancellationRequested();
    if (generation != _generation || sprite == nullptr) {
        co_return;
    }
    if (Image* image = GetGameObject().GetComponent<Image>()) {
        image->SetSprite(std::move(sprite));
    }
}

}  // namespace engine
