#include "app/pages/StartLoadPage.h"

#include "app/pages/StackPages.h"
#include "engine/async/Awaitables.h"
#include "engine/core/FieldVisitor.h"

namespace app {

void StartLoadPage::Awake()
{
    BasePage::Awake();
    OpenAfterDelay().Forget();
}

engine::Task<> StartLoadPage::OpenAfterDelay()
{
    // Truncated toward zero, like the wait the page has always had.
    const auto milliseconds = static_cast<int>(_loadDuration * 1000.0f);
    co_await engine::Delay(milliseconds, DestroyToken());
    if (StackPages* stack = _stackPages.Get()) {
        stack->PageShow(_openPageType);
    }
    Hide();
}

void StartLoadPage::Fields(engine::FieldVisitor& visitor)
{
    BasePage::Fields(visitor);
    // Up to an hour: the wait is counted in whole milliseconds.
    visitor.Field("_loadDuration", _loadDuration, 0.0f, 3600.0f);
    visitor.Field("_openPageType", _openPageType);
}

}  // namespace app
