#include "app/catalogue/ModsPage.h"

#include "app/catalogue/ModsContainer.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Resources.h"

namespace app {

void ModsPage::Fields(engine::FieldVisitor& visitor)
{
    BasePage::Fields(visitor);
    visitor.Field("_openModPageButtonTemplate", _openModPageButtonTemplate);
    visitor.Field("_parent", _parent);
    visitor.Field("_emptyState", _emptyState);
}

void ModsPage::Awake()
{
    BasePage::Awake();
    CreateModButtons();
}

void ModsPage::CreateModButtons()
{
    const auto container = engine::Resources::Load<ModsContainer>(ModsContainer::kResourcePath);
    std::size_t created = 0;
    const OpenSelectedModPageButton* buttonTemplate = _openModPageButtonTemplate.Get();
    engine::Transform* parent = _parent.Get();
    if (container != nullptr && (buttonTemplate == nullptr || parent == nullptr)) {
        engine::Log::ErrorFormat("ModsPage: the page needs a button template and a parent for the list");
    } else if (container != nullptr) {
        for (const auto& record : container->GetModDatas()) {
            if (record == nullptr) {
                continue;
            }
            if (OpenSelectedModPageButton* button = engine::Instantiate(*buttonTemplate, &parent->GetGameObject())) {
                button->Setup(record);
                ++created;
            }
        }
    }
    if (engine::GameObject* empty = _emptyState.Get()) {
        empty->SetActive(created == 0);
    }
}

}  // namespace app
