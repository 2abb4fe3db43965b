// The page stack: the one stack of full-screen pages, bottom first. It holds
// handles only; a page is destroyed by its own hide transition.
#pragma once

#include "app/pages/BasePage.h"
#include "app/pages/PagesCreator.h"
#include "engine/core/Singleton.h"

#include <list>
#include <memory>

namespace app {

class StackPages : public engine::Singleton<StackPages> {
public:
    // The top page; logs "Current Page Error" on an empty stack.
    BasePage* GetCurrentPage();
    template <class T>
    T* GetCurrentPage()
    {
        return dynamic_cast<T*>(GetCurrentPage());
    }
    // The page of that type nearest the bottom, or null.
    BasePage* GetPage(PageType pageType) const;
    template <class T>
    T* GetPage(PageType pageType) const
    {
        return dynamic_cast<T*>(GetPage(pageType));
    }
    // Takes the page of that type nearest the bottom off the stack, without
    // hiding or destroying it.
    void RemovePage(PageType pageType);
    // Moves the top page out and pushes a new page of the type.
    BasePage* PageShow(PageType pageType);
    template <class T>
    T* PageShow(PageType pageType)
    {
        return dynamic_cast<T*>(PageShow(pageType));
    }
    // Hides the top page and brings the one below back, except that the
    // main page and the last page are never popped.
    void PageHide();

    std::size_t Count() const { return _pageStack.size(); }
    // The page types from the bottom up (tests and scripts).
    std::vector<PageType> Types() const;
    PagesCreator* Creator() const { return _pagesCreator.get(); }

protected:
    void Awake() override;

private:
    std::list<engine::Ref<BasePage>> _pageStack;
    std::unique_ptr<PagesCreator> _pagesCreator;
};

}  // namespace app
