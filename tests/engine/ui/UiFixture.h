// A fresh runtime with the UI systems installed, helpers to build rect
// trees, and the screen put back to its default size afterwards.
#pragma once

#include "support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystems.h"

#include <string>

namespace enginetest {

class UiFixture : public EngineFixture {
protected:
    UiFixture()
    {
        engine::RegisterUiTypes();
        engine::InstallUiSystems(Rt());
    }
    ~UiFixture() override
    {
        engine::Screen::SetSize(1080, 1920);
        engine::Screen::ResetSafeArea();
    }

    // A point-anchored rect of the given size, centred on its parent.
    static engine::RectTransform& MakeRect(const std::string& name, engine::GameObject* parent,
                                           engine::Vector2 size = {100.0f, 100.0f})
    {
        engine::GameObject& object = engine::GameObject::Create(name, parent);
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.SetSizeDelta(size);
        return rect;
    }

    // A rect that fills its parent, inset by the given margins.
    static engine::RectTransform& MakeStretched(const std::string& name, engine::GameObject* parent,
                                                engine::Vector2 inset = {})
    {
        engine::RectTransform& rect = MakeRect(name, parent);
        rect.SetAnchorMin({0.0f, 0.0f});
        rect.SetAnchorMax({1.0f, 1.0f});
        rect.SetSizeDelta({-2.0f * inset.x, -2.0f * inset.y});
        return rect;
    }

    // The child's rectangle in its parent's local space (children are
    // unrotated and unscaled in these tests).
    static engine::Rect InParent(const engine::RectTransform& rect)
    {
        const engine::Vector3 p = rect.LocalPosition();
        const engine::Rect r = rect.GetRect();
        return {p.x + r.x, p.y + r.y, r.width, r.height};
    }
};

}  // namespace enginetest
