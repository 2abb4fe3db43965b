// Asks the localization layer's asset tables for the asset of a reference in
// a given locale - not necessarily the selected one - with the layer's usual
// fallback to the default locale. The flags of the language carousel each
// load the picture of their own locale this way.
#pragma once

#include "engine/async/Task.h"
#include "engine/core/CancellationToken.h"
#include "engine/localization/LocalizedString.h"

#include <memory>

namespace app {

class LocalizedAssetDatabaseExtensions {
public:
    // Completes once the layer is initialized, on the main thread; null when
    // no locale names a loadable asset of type T for the entry.
    template <class T>
    static engine::Task<std::shared_ptr<T>> GetLocalizedAssetAsync(const engine::LocalizedAsset& reference,
                                                                   engine::Locale locale,
                                                                   engine::CancellationToken token = {})
    {
        return reference.LoadAssetAsync<T>(std::move(locale), std::move(token));
    }
};

}  // namespace app
