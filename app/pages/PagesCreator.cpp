/*
 * Loads the page templates once, in the constructor, and answers each request by instantiating the
 * first live template of the wanted type under the parent object. Templates and parent are held as
 * handles, so they are resolved and tested for null at every use.
 */
#include "app/pages/PagesCreator.h"

#include "app/pages/BasePage.h"
#include "engine/core/Enum.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Resources.h"

namespace app {
namespace {
constexpr const char* kPagesFolder = "Prefabs/UI/Pages";
}

PagesCreator::PagesCreator(engine::GameObject& parent, PageType startPage) : _parent(&parent)
{
    for (BasePage* page : engine::Resources::LoadAll<BasePage>(kPagesFolder)) {
        _pageTemplates.emplace_back(page);
    }
    (void)CreatePage(startPage);
}

BasePage* PagesCreator::CreatePage(PageType pageType)
{
    for (const auto& pageTemplate : _pageTemplates) {
        BasePage* original = pageTemplate.Get();
        if (original == nullptr || original->GetPageType() != pageType) {
            continue;
        }
        // A parent that has gone gives null without the log line below, which is kept for a type
        // with no template.
        engine::GameObject* parent = _parent.Get();
        if (parent == nullptr) {
            return nullptr;
        }
        return engine::Instantiate(*original, parent);
    }
    engine::Log::Error("Find PageError: " + engine::EnumName(pageType));
    return nullptr;
}

}  // namespace app
