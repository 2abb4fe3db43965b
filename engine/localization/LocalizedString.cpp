/*
 * Resolves a table and entry pair against the current Localization at the time of each call.
 * Nothing is cached, so a text already handed out does not follow a later change of locale.
 */
#include "engine/localization/LocalizedString.h"

#include "engine/core/FieldVisitor.h"

namespace engine {

void LocalizedReference::Fields(FieldVisitor& visitor)
{
    visitor.Field("table", table);
    visitor.Field("entry", entry);
}

std::string LocalizedString::GetLocalizedString() const
{
    const Localization* localization = Localization::Current();
    if (IsEmpty() || localization == nullptr) {
        // Either part missing makes a reference empty, so entry "Title" without a table gives
        // "Title".
        return entry;
    }
    return localization->GetString(table, entry);
}

std::string LocalizedString::GetLocalizedString(const Locale& locale) const
{
    const Localization* localization = Localization::Current();
    if (IsEmpty() || localization == nullptr) {
        return entry;
    }
    return localization->GetString(table, entry, locale);
}

Task<std::string> LocalizedString::GetLocalizedStringAsync(CancellationToken token) const
{
    // Copied before the wait, since the object may be gone on resuming.
    const LocalizedString reference = *this;
    co_await Localization::InitializationOperation(token);
    token.ThrowIfCancellationRequested();
    co_return reference.GetLocalizedString();
}

}  // namespace engine
