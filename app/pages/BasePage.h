// Base of every page: binds the page to its canvas group (whose
// blocks-raycasts switch is the page's input switch) and to its transition
// animation, and destroys the page when its hide transition ends.
#pragma once

#include "app/pages/BasePageAnimation.h"
#include "app/pages/PageType.h"
#include "engine/core/Event.h"
#include "engine/ui/CanvasGroup.h"

#include <vector>

namespace app {

class StackPages;

class BasePage : public engine::Component {
public:
    PageType GetPageType() const { return _pageType; }
    void SetPageType(PageType type) { _pageType = type; }

    virtual void Show();
    virtual void Hide();
    void MoveIn();
    void MoveOut();
    // Destroys the page's scene object, with every component on it.
    void Dispose();
    void EnableInteraction(bool isEnable);

    BasePageAnimation* PageAnimation() const { return _pageAnimation.Get(); }
    // True while the page is leaving the screen or off it because a page was
    // pushed over it.
    bool IsMovedOut() const;
    bool ShowAdAfterHide() const { return _showAdAfterHide; }

    void Fields(engine::FieldVisitor& visitor) override;

protected:
    // Subclasses that override the creation hook call this first.
    void Awake() override;

    engine::Ref<StackPages> _stackPages;

private:
    bool _showAdAfterHide = false;
    PageType _pageType = PageType::Main;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<BasePageAnimation> _pageAnimation;
    std::vector<engine::ScopedSubscription> _subscriptions;
};

}  // namespace app
