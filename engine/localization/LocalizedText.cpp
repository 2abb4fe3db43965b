/*
 * Shows a string table entry on the object's TextLabel. Refresh applies it at once when the tables
 * are loaded and otherwise waits in RefreshWhenReady, while a locale change calls Apply directly.
 * Apply reads the reference and the selected locale afresh, so several pending waits may finish in
 * any order and still write the current text.
 */
#include "engine/localization/LocalizedText.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/TextLabel.h"

namespace engine {

void LocalizedText::Fields(FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("_string", _string);
}

void LocalizedText::SetString(LocalizedString string)
{
    _string = std::move(string);
    Refresh();
}

void LocalizedText::OnEnable()
{
    if (Localization* localization = Localization::Current()) {
        // The component may be destroyed while the event is raised by
        // someone else's handler; the handle reads null then.
        Ref<LocalizedText> self(this);
        _localeChanged = ScopedSubscription(localization->OnSelectedLocaleChanged, [self](const Locale&) {
            if (self) {
                self->Apply();
            }
        });
    }
    Refresh();
}

void LocalizedText::OnDisable()
{
    // A disabled component ignores locale changes; the Refresh in OnEnable catches up on those it
    // missed.
    _localeChanged.Reset();
}

void LocalizedText::Refresh()
{
    const Localization* localization = Localization::Current();
    if (localization == nullptr || _string.IsEmpty()) {
        return;
    }
    if (localization->IsInitialized()) {
        Apply();
    } else {
        RefreshWhenReady().Forget();
    }
}

Task<> LocalizedText::RefreshWhenReady()
{
    const CancellationToken token = DestroyToken();
    co_await Localization::InitializationOperation(token);
    // Cancelled with the component: never past this point once it is gone.
    token.ThrowIfCancellationRequested();
    Apply();
}

void LocalizedText::Apply()
{
    const Localization* localization = Localization::Current();
    TextLabel* label = GetGameObject().GetComponent<TextLabel>();
    // The event handler reaches this point without Refresh's check, so readiness is tested here as
    // well.
    if (localization == nullptr || label == nullptr || !localization->IsInitialized()) {
        return;
    }
    // FindString, unlike GetString, reports a miss, which leaves the label alone instead of
    // showing the entry's name.
    if (auto text = localization->FindString(_string.table, _string.entry)) {
        label->SetText(std::move(*text));
    }
}

}  // namespace engine
