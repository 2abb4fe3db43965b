/*
 * Builds the list when the page wakes: CreateVersions finds the selected-mod page on the stack,
 * splits the version text of its record and puts one copy of the label template under the parent
 * for each piece. That page must therefore be on the stack, with its record set, before this one
 * wakes; otherwise an error is logged and no label is made.
 */
#include "app/catalogue/VersionsPage.h"

#include "app/catalogue/SelectedModPage.h"
#include "app/pages/StackPages.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/data/Instantiate.h"

namespace app {

void VersionsPage::Fields(engine::FieldVisitor& visitor)
{
    BasePage::Fields(visitor);
    visitor.Field("_versionTemplate", _versionTemplate);
    visitor.Field("_parent", _parent);
}

void VersionsPage::Awake()
{
    BasePage::Awake();
    CreateVersions();
}

std::vector<std::string> VersionsPage::SplitVersions(std::string_view versions)
{
    std::string compact;
    compact.reserve(versions.size());
    for (char c : versions) {
        if (c != ' ') {
            compact.push_back(c);
        }
    }
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // A piece is added before the end is tested, so "1.20, 1.21," gives "1.20", "1.21" and an
    // empty piece, and an empty text gives one empty piece rather than none.
    while (true) {
        const std::size_t comma = compact.find(',', start);
        pieces.push_back(compact.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            return pieces;
        }
        start = comma + 1;
    }
}

void VersionsPage::CreateVersions()
{
    const StackPages* stack = StackPages::Instance();
    const SelectedModPage* selected =
        stack != nullptr ? stack->GetPage<SelectedModPage>(PageType::SelectedMod) : nullptr;
    if (selected == nullptr || selected->GetModData() == nullptr) {
        engine::Log::Error("VersionsPage: no selected mod on the page stack");
        return;
    }
    const engine::TextLabel* labelTemplate = _versionTemplate.Get();
    engine::Transform* parent = _parent.Get();
    if (labelTemplate == nullptr || parent == nullptr) {
        engine::Log::Error("VersionsPage: the page needs a label template and a parent for the list");
        return;
    }
    for (const std::string& version : SplitVersions(selected->GetModData()->Version)) {
        if (engine::TextLabel* label = engine::Instantiate(*labelTemplate, &parent->GetGameObject())) {
            label->SetText(version);
        }
    }
}

}  // namespace app
