// The versions page: one label per version named by the record of the
// selected-mod page on the stack.
#pragma once

#include "app/pages/BasePage.h"
#include "engine/core/Transform.h"
#include "engine/ui/TextLabel.h"

#include <string>
#include <string_view>
#include <vector>

namespace app {

class VersionsPage : public BasePage {
public:
    // Drops every space (U+0020 only; other white space stays), then splits
    // at every comma, keeping empty pieces.
    static std::vector<std::string> SplitVersions(std::string_view versions);
    void CreateVersions();
    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    engine::Ref<engine::TextLabel> _versionTemplate;
    engine::Ref<engine::Transform> _parent;
};

}  // namespace app
