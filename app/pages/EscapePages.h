// The back key on a page: closes the page while it is the settled top page,
// that is between the end of its show or move-in and the start of its next
// transition.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <vector>

namespace app {

class StackPages;

class EscapePages : public engine::Component {
public:
    bool IsActive() const { return _isActive; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<StackPages> _stackPages;
    bool _isActive = false;
    std::vector<engine::ScopedSubscription> _subscriptions;
};

}  // namespace app
