// Any loader with progress and a cancellable load; IFileLoader adds where
// the file goes and whether a stored file is copied again. The file loader
// and its decorators all implement IFileLoader, so they stack in any order.
#pragma once

#include "app/delivery/LoadStatus.h"
#include "engine/async/Task.h"
#include "engine/core/CancellationToken.h"
#include "engine/core/Event.h"

namespace app {

class ILoader {
public:
    virtual ~ILoader() = default;
    // Progress of the running load, 0 to 1 (subscribe and unsubscribe).
    virtual engine::Event<float>& OnProgressUpdate() = 0;
    virtual bool IsLoading() const = 0;
    // The file is in place.
    virtual bool IsLoaded() const = 0;
    virtual engine::Task<LoadStatus> Load(engine::CancellationToken token = {}) = 0;
};

}  // namespace app
