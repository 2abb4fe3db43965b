// References into the localization tables: a table and an entry. A string
// reference resolves to the entry's text, an asset reference to the asset
// its entry names, for the selected locale or a given one. Templates and
// data assets write them as {"table": "Mods", "entry": "Forest.Name"}.
#pragma once

#include "engine/async/Task.h"
#include "engine/core/CancellationToken.h"
#include "engine/localization/Localization.h"

#include <memory>
#include <string>

namespace engine {

class FieldVisitor;

struct LocalizedReference {
    std::string table;
    std::string entry;

    bool IsEmpty() const { return table.empty() || entry.empty(); }
    void Fields(FieldVisitor& visitor);
};

struct LocalizedString : LocalizedReference {
    // The text for the selected locale, resolved now; the entry's name when
    // nothing is found (logged), empty for an empty reference.
    std::string GetLocalizedString() const;
    std::string GetLocalizedString(const Locale& locale) const;
    // The same once the layer is initialized. The continuation runs on the
    // main thread; pass the awaiting component's destroy token so that it
    // never resumes on a destroyed component.
    Task<std::string> GetLocalizedStringAsync(CancellationToken token = {}) const;
};

struct LocalizedAsset : LocalizedReference {
    // The asset of the entry for `locale` (the default locale's when the
    // entry is missing there), once the layer is initialized; null when
    // neither names a loadable asset.
    template <class T>
    Task<std::shared_ptr<T>> LoadAssetAsync(Locale locale, CancellationToken token = {}) const
    {
        // The reference is copied: the coroutine may outlive its owner.
        const LocalizedReference reference = *this;
        co_await Localization::InitializationOperation(token);
        token.ThrowIfCancellationRequested();
        const Localization* localization = Localization::Current();
        co_return localization != nullptr ? localization->GetAsset<T>(reference.table, reference.entry, locale)
                                          : nullptr;
    }
};

}  // namespace engine
