// A scene for pointer tests: a 1080 x 1920 screen, a camera, a root canvas
// with scale factor 1 (one canvas unit is one screen pixel, the canvas
// centre is the screen centre) and an event system; helpers to build boxes
// and to drive the pointer one frame at a time.
#pragma once

#include "support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystems.h"

#include <string>
#include <vector>

namespace enginetest {

class UiEventFixture : public EngineFixture {
protected:
    static constexpr engine::Vector2 kCentre{540.0f, 960.0f};

    UiEventFixture()
    {
        engine::Screen::SetSize(1080, 1920);
        engine::RegisterUiTypes();
        engine::InstallUiSystems(Rt());
        engine::GameObject::Create("Camera").AddComponent<engine::Camera>();
        canvas = &MakeCanvas("Canvas", 0);
        eventSystem = &engine::GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
        Rt().Frame();
    }

    engine::GameObject& MakeCanvas(std::string name, int sortingOrder)
    {
        engine::GameObject& object = engine::GameObject::Create(std::move(name));
        object.AddComponent<engine::RectTransform>();
        object.AddComponent<engine::Canvas>().SetSortingOrder(sortingOrder);
        return object;
    }

    // A box centred `offset` canvas units from its parent's centre, with a
    // graphic that catches rays unless asked otherwise.
    engine::GameObject& Box(std::string name, engine::GameObject& parent, engine::Vector2 offset, engine::Vector2 size,
                            bool hasGraphic = true)
    {
        engine::GameObject& object = engine::GameObject::Create(std::move(name), &parent);
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.SetAnchoredPosition(offset);
        rect.SetSizeDelta(size);
        if (hasGraphic) {
            object.AddComponent<engine::Graphic>();
        }
        return object;
    }

    static engine::RectTransform& RectOf(engine::GameObject& object)
    {
        return static_cast<engine::RectTransform&>(object.GetTransform());
    }

    // One pointer change per frame.
    void Down(engine::Vector2 position)
    {
        Rt().GetInput().QueuePointerDown(position);
        Rt().Frame();
    }
    void MoveTo(engine::Vector2 position)
    {
        Rt().GetInput().QueuePointerMove(position);
        Rt().Frame();
    }
    void Up(engine::Vector2 position)
    {
        Rt().GetInput().QueuePointerUp(position);
        Rt().Frame();
    }
    // Down, `steps` moves of equal length, up where the last move ended.
    void Drag(engine::Vector2 from, engine::Vector2 to, int steps)
    {
        Down(from);
        for (int i = 1; i <= steps; ++i) {
            MoveTo(engine::Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
        }
        Up(to);
    }

    static std::vector<std::string> Names(const std::vector<engine::RaycastResult>& hits)
    {
        std::vector<std::string> names;
        for (const auto& hit : hits) {
            names.push_back(hit.gameObject ? hit.gameObject->Name() : "<gone>");
        }
        return names;
    }

    engine::GameObject* canvas = nullptr;
    engine::EventSystem* eventSystem = nullptr;
};

}  // namespace enginetest
