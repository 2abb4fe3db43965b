// The content the app ships: every page template loads cleanly, and the
// main scene starts the app as a user would see it.
#include "app/AppTypes.h"
#include "app/pages/StackPages.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/data/ResourceCache.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/host/sdl/SdlFontBackend.h"
#include "engine/host/sdl/SdlImageDecoder.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontBackend.h"
#include "engine/ui/ImageDecoder.h"
#include "engine/ui/Screen.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystems.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

const std::filesystem::path kContent = ADDONSHELF_CONTENT_DIR;

class ContentTest : public enginetest::EngineFixture {
protected:
    ContentTest() : resources(kContent / "Resources")
    {
        engine::RegisterUiTypes();
        engine::RegisterAudioAssetLoaders();
        app::RegisterAppTypes();
        engine::ImageDecoder::Install(std::make_unique<engine::SdlImageDecoder>());
        engine::FontBackend::Install(std::make_unique<engine::SdlFontBackend>());
        engine::Audio::SetBackend(std::make_unique<engine::NullAudioBackend>());
        engine::Screen::SetSize(1080, 1920);
        engine::InstallUiSystems(Rt());
    }

    std::vector<std::string> Problems() const
    {
        auto problems = log->Messages(engine::LogLevel::Error);
        const auto exceptions = log->Messages(engine::LogLevel::Exception);
        problems.insert(problems.end(), exceptions.begin(), exceptions.end());
        return problems;
    }

    engine::ResourceCache resources;
};

TEST_F(ContentTest, EveryPageTemplateLoadsWithoutErrors)
{
    const auto pages = engine::Resources::LoadAll<app::BasePage>("Prefabs/UI/Pages");
    EXPECT_EQ(pages.size(), 6u);
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

TEST_F(ContentTest, TheMainSceneStartsOnTheMainPageAndEveryPageOpens)
{
    ASSERT_FALSE(engine::LoadSceneFileAt(kContent / "Scenes" / "Main.json").empty());
    Rt().RunFor(1.0);
    app::StackPages* stack = app::StackPages::Instance();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->Types(), std::vector<app::PageType>{app::PageType::Main});
    for (app::PageType type :
         {app::PageType::Setting, app::PageType::Politics, app::PageType::Exit, app::PageType::ShowAD}) {
        EXPECT_NE(stack->PageShow(type), nullptr) << engine::EnumName(type);
        Rt().RunFor(1.2);
        stack->PageHide();
        Rt().RunFor(1.2);
    }
    EXPECT_EQ(stack->Types(), std::vector<app::PageType>{app::PageType::Main});
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

}  // namespace
