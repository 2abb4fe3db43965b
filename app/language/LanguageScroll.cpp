/*
 * Fills a carousel with flags and ties its position to the app's language. Awake finds the
 * carousel; Start then launches StartUp, which waits for localization, builds the flags, jumps to
 * the selected locale and only then connects the carousel to SetLanguage. Flags are created in the
 * order of the locale list, so a child's index doubles as its locale's index, both for the jump
 * and for a swipe. After each wait in StartUp the destroy token is checked before members are used
 * again.
 */
#include "app/language/LanguageScroll.h"

#include "engine/async/WhenAll.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Instantiate.h"
#include "engine/localization/Localization.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

#include <fmt/format.h>

#include <exception>
#include <stdexcept>
#include <vector>

namespace app {

void LanguageScroll::Fields(engine::FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("_flagTemplate", _flagTemplate);
}

void LanguageScroll::Awake()
{
    _scrollRect = GetGameObject().GetComponent<FixedScrollRect>();
}

void LanguageScroll::Start()
{
    // Nobody awaits the start-up, so it runs detached and relies on the destroy token to stop when
    // the component goes.
    StartUp().Forget();
}

engine::Task<> LanguageScroll::StartUp()
{
    const engine::CancellationToken token = DestroyToken();
    co_await engine::Localization::InitializationOperation(token);
    token.ThrowIfCancellationRequested();
    co_await CreateFlags();
    token.ThrowIfCancellationRequested();
    ChangeLanguageToActual();
    // Subscribed only now, so that the jump above does not select the
    // language again.
    FixedScrollRect* carousel = _scrollRect.Get();
    if (carousel == nullptr) {
        throw std::logic_error("LanguageScroll needs a FixedScrollRect on its object");
    }
    engine::Ref<LanguageScroll> self(this);
    // The handler tests its Ref on each call, so a change raised after the component has gone does
    // nothing.
    _nowChildChanged = engine::ScopedSubscription(carousel->OnNowChildChanged, [self](int index) {
        if (self) {
            self->SetLanguage(index);
        }
    });
}

engine::Task<> LanguageScroll::CreateFlags()
{
    const engine::CancellationToken token = DestroyToken();
    // Waits here too, although StartUp already has, because this method is public and may be
    // called on its own.
    co_await engine::Localization::InitializationOperation(token);
    token.ThrowIfCancellationRequested();
    const engine::Localization* localization = engine::Localization::Current();
    const FixedScrollRect* carousel = _scrollRect.Get();
    const ScrollRectWithEvents* scroll = carousel != nullptr ? carousel->ScrollRect() : nullptr;
    engine::RectTransform* content = scroll != nullptr ? scroll->Content() : nullptr;
    const LanguageScrollImage* flagTemplate = _flagTemplate.Get();
    // Wrong scene setup throws even when there is no localization, since these checks come before
    // the quiet return below.
    if (content == nullptr) {
        throw std::logic_error(fmt::format("LanguageScroll on '{}' needs a carousel with a content rect", Name()));
    }
    if (flagTemplate == nullptr) {
        throw std::logic_error(fmt::format("LanguageScroll on '{}' has no flag template", Name()));
    }
    if (localization == nullptr) {
        co_return;
    }
    // A copy: the list must not change under the loop.
    const std::vector<engine::Locale> locales = localization->AvailableLocales();
    std::vector<engine::Task<>> loads;
    loads.reserve(locales.size());
    for (const engine::Locale& locale : locales) {
        if (LanguageScrollImage* flag = engine::Instantiate(*flagTemplate, &content->GetGameObject())) {
            // The copy is switched on explicitly, so the template itself can stay inactive in the
            // scene.
            flag->GetGameObject().SetActive(true);
            loads.push_back(flag->SetLocale(locale));
        }
    }
    // The pictures are awaited together, so one slow flag does not hold back the start of the next
    // wait.
    co_await engine::WhenAll(std::move(loads));
}

void LanguageScroll::ChangeLanguageToActual()
{
    FixedScrollRect* carousel = _scrollRect.Get();
    const engine::Localization* localization = engine::Localization::Current();
    if (carousel == nullptr || localization == nullptr) {
        return;
    }
    // The flags were just made: their places must be current before the
    // carousel reads them.
    if (const ScrollRectWithEvents* scroll = carousel->ScrollRect(); scroll != nullptr && scroll->Content()) {
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*scroll->Content());
    }
    carousel->SetChild(localization->IndexOf(localization->SelectedLocale()));
}

void LanguageScroll::SetLanguage(int index)
{
    // Failures are thrown and caught within this method, so none reaches the carousel that raised
    // the change.
    try {
        engine::Localization* localization = engine::Localization::Current();
        if (localization == nullptr) {
            throw std::logic_error("no localization layer to switch");
        }
        const auto& locales = localization->AvailableLocales();
        // The sign is tested first because the cast would turn -1 into a huge number. With three
        // locales, 0 to 2 pass and 3 is refused.
        if (index < 0 || static_cast<std::size_t>(index) >= locales.size()) {
            throw std::out_of_range(fmt::format("no locale at index {} of {}", index, locales.size()));
        }
        localization->SetSelectedLocale(locales[static_cast<std::size_t>(index)]);
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
    }
}

}  // namespace app
