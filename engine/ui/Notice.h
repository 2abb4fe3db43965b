// A short notice near the bottom of the screen, such as "Link copied": one
// line of text on a dark pill, drawn above the pages and every overlay. It
// lets every touch through, goes by itself after kSeconds of the unscaled
// clock, and a new notice takes the place of the one showing. Callers pass
// the text in the user's language. Screen readers hear it as a status,
// whatever holds the focus (see AccessibilityTree::BuildTop). Main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/AccessibleNode.h"

#include <optional>
#include <string>

namespace engine {

class TextLabel;

class Notice final : public Component, public IAccessibleSource {
public:
    static constexpr const char* kRootName = "Notice";
    static constexpr double kSeconds = 2.5;
    // Above the pages (0 to 999), the platform's dialogs and the ad
    // networks' overlays.
    static constexpr int kSortingOrder = 1200;

    // Shows `text` now, in the current scene, for kSeconds.
    static void Show(std::string text);
    // The text on screen, if a notice shows.
    static std::optional<std::string> Showing();

    // A status named by the text, with the pill's bounds, while it shows.
    void DescribeAccessible(AccessibleNode& node) override;

protected:
    void Update() override;

private:
    static Notice* Find();
    static Notice& Create();
    void Build();

    Ref<GameObject> _pill;
    Ref<TextLabel> _text;
    double _hideAt = 0.0;
};

}  // namespace engine
