/*
 * Shows one locale's name and flag picture. SetLocale writes the name first, then waits for the
 * picture, so the text is readable while the image still loads; the token is checked after each
 * wait before the label or image is touched.
 */
#include "app/language/LanguageScrollImage.h"

#include "app/language/LocalizedAssetDatabaseExtensions.h"
#include "app/language/SpriteCloner.h"
#include "engine/core/FieldVisitor.h"
#include "engine/ui/Sprite.h"

namespace app {

void LanguageScrollImage::Fields(engine::FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("_image", _image);
    visitor.Field("_sprites", _sprites);
    visitor.Field("_nameLabel", _nameLabel);
    visitor.Field("_languageName", _languageName);
}

// The locale is taken by value, so it lives in the coroutine across the waits whatever the caller
// does with its own.
engine::Task<> LanguageScrollImage::SetLocale(engine::Locale locale)
{
    const engine::CancellationToken token = DestroyToken();
    _locale = locale;
    co_await engine::Localization::InitializationOperation(token);
    token.ThrowIfCancellationRequested();
    if (engine::TextLabel* name = _nameLabel.Get(); name != nullptr && !_languageName.IsEmpty()) {
        name->SetText(_languageName.GetLocalizedString(locale));
    }
    auto sprite =
        co_await LocalizedAssetDatabaseExtensions::GetLocalizedAssetAsync<engine::Sprite>(_sprites, locale, token);
    token.ThrowIfCancellationRequested();
    if (engine::Image* image = _image.Get()) {
        image->SetSprite(SpriteCloner::Clone(sprite));
    }
}

}  // namespace app
