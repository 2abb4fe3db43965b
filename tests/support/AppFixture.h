// A runtime with the engine, UI and app types registered, a resource cache on
// a temporary folder for templates the test writes, and a scene with a
// camera and a 1080 x 1920 canvas.
#pragma once

#include "app/AppTypes.h"
#include "engine/core/GameObject.h"
#include "engine/data/ResourceCache.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystems.h"
#include "support/EngineFixture.h"
#include "support/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace apptest {

using enginetest::TemporaryFolder;

class AppFixture : public enginetest::EngineFixture {
protected:
    AppFixture()
    {
        engine::RegisterUiTypes();
        app::RegisterAppTypes();
        engine::Screen::SetSize(1080, 1920);
        engine::InstallUiSystems(Rt());
        std::filesystem::create_directories(folder);
        resources = std::make_unique<engine::ResourceCache>(folder);

        engine::GameObject& cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject.AddComponent<engine::Camera>();
        canvas = &engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::CanvasScaler>();
        canvas->AddComponent<engine::Canvas>();
    }
    ~AppFixture() override
    {
        runtime.reset();
        resources.reset();
    }

    void Write(const std::string& relative, std::string_view text) const
    {
        const auto path = folder / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // A full-screen object under the canvas.
    engine::GameObject& FullScreen(const std::string& name, engine::GameObject* parent = nullptr)
    {
        engine::GameObject& object = engine::GameObject::Create(name, parent != nullptr ? parent : canvas);
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        return object;
    }

    TemporaryFolder temporary{"addonshelf-app"};
    std::filesystem::path folder = temporary / "Resources";
    std::unique_ptr<engine::ResourceCache> resources;
    engine::GameObject* canvas = nullptr;
};

}  // namespace apptest
