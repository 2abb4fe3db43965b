// An engine fixture with a camera and a root canvas on a 1080x1920 screen,
// and helpers to add boxes to it: enough of a scene for the renderer and the
// script tool, without templates.
#pragma once

#include "support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystems.h"

#include <string>

namespace enginetest {

class UiSceneFixture : public EngineFixture {
protected:
    UiSceneFixture()
    {
        engine::Screen::SetSize(1080, 1920);
        engine::RegisterUiTypes();
        engine::InstallUiSystems(Rt());
        engine::GameObject::Create("Camera").AddComponent<engine::Camera>();
        canvas = &engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::CanvasScaler>();
        canvas->AddComponent<engine::Canvas>();
    }

    // A box of `size` whose centre sits at `centre`, in canvas units from
    // the middle of its parent.
    engine::GameObject& Box(const std::string& name, engine::GameObject& parent, engine::Vector2 centre,
                            engine::Vector2 size)
    {
        engine::GameObject& object = engine::GameObject::Create(name, &parent);
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.SetAnchoredPosition(centre);
        rect.SetSizeDelta(size);
        return object;
    }

    engine::GameObject& Panel(const std::string& name, engine::GameObject& parent, engine::Vector2 centre,
                              engine::Vector2 size, engine::Color color)
    {
        engine::GameObject& object = Box(name, parent, centre, size);
        object.AddComponent<engine::Graphic>().SetColor(color);
        return object;
    }

    engine::GameObject& Label(const std::string& name, engine::GameObject& parent, engine::Vector2 centre,
                              const std::string& text)
    {
        engine::GameObject& object = Box(name, parent, centre, {300, 80});
        object.AddComponent<engine::TextLabel>().SetText(text);
        return object;
    }

    engine::GameObject* canvas = nullptr;
};

}  // namespace enginetest
