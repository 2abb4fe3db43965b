// Makes pages from the templates in "Prefabs/UI/Pages" by page type.
#pragma once

#include "app/pages/PageType.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace app {

class BasePage;

class PagesCreator {
public:
    // Loads every page template and makes the start page at once (its
    // creation hooks run inside); the start page is neither kept nor pushed.
    PagesCreator(engine::GameObject& parent, PageType startPage);

    // A new page of the type as the parent's last child, or null (logged)
    // when no template has that type.
    BasePage* CreatePage(PageType pageType);

    std::size_t TemplateCount() const { return _pageTemplates.size(); }

private:
    std::vector<engine::Ref<BasePage>> _pageTemplates;
    engine::Ref<engine::GameObject> _parent;
};

}  // namespace app
