/*
 * Keeps the order of the open pages and starts their transitions, while PagesCreator makes the
 * page objects. PageShow moves the old top out, pushes a new page and shows it; PageHide pops the
 * top, hides it and moves the one below in. The list holds handles that can go null, so each is
 * resolved before its page is used.
 */
#include "app/pages/StackPages.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace app {

void StackPages::Awake()
{
    if (!AwakeSingleton()) {
        return;
    }
    // The start page's creation hooks run inside this constructor call, while _pagesCreator is
    // still null; a PageShow made directly from them would create nothing.
    _pagesCreator = std::make_unique<PagesCreator>(GetGameObject(), PageType::StartLoad);
}

BasePage* StackPages::GetCurrentPage()
{
    if (_pageStack.empty()) {
        engine::Log::Error("Current Page Error");
        return nullptr;
    }
    return _pageStack.back().Get();
}

BasePage* StackPages::GetPage(PageType pageType) const
{
    for (const auto& ref : _pageStack) {
        if (BasePage* page = ref.Get(); page != nullptr && page->GetPageType() == pageType) {
            return page;
        }
    }
    return nullptr;
}

void StackPages::RemovePage(PageType pageType)
{
    for (auto it = _pageStack.begin(); it != _pageStack.end(); ++it) {
        if (BasePage* page = it->Get(); page != nullptr && page->GetPageType() == pageType) {
            // The erased iterator is no longer valid, so the loop must end here.
            _pageStack.erase(it);
            return;
        }
    }
}

BasePage* StackPages::PageShow(PageType pageType)
{
    BasePage* previous = _pageStack.empty() ? nullptr : _pageStack.back().Get();
    if (previous != nullptr) {
        previous->MoveOut();
    }
    BasePage* page = _pagesCreator ? _pagesCreator->CreatePage(pageType) : nullptr;
    if (page == nullptr) {
        // Nothing to show: bring back the page that had begun to leave, so
        // the screen is never left empty.
        if (previous != nullptr) {
            previous->MoveIn();
        }
        return nullptr;
    }
    // Pushed before Show, so that code run by the transition already finds this page on top.
    _pageStack.emplace_back(page);
    page->Show();
    return page;
}

void StackPages::PageHide()
{
    BasePage* current = GetCurrentPage();
    if (current != nullptr && current->GetPageType() == PageType::Main) {
        return;
    }
    // An empty stack ends here too, after GetCurrentPage has logged its error.
    if (_pageStack.size() < 2) {
        return;
    }
    // The handle is copied first, because pop_back destroys the list's own element.
    engine::Ref<BasePage> top = _pageStack.back();
    _pageStack.pop_back();
    if (BasePage* page = top.Get()) {
        page->Hide();
    }
    if (!_pageStack.empty()) {
        if (BasePage* below = _pageStack.back().Get()) {
            below->MoveIn();
        }
    }
}

std::vector<PageType> StackPages::Types() const
{
    std::vector<PageType> types;
    for (const auto& ref : _pageStack) {
        // Null handles are skipped, so the result can be shorter than Count().
        if (const BasePage* page = ref.Get()) {
            types.push_back(page->GetPageType());
        }
    }
    return types;
}

}  // namespace app
