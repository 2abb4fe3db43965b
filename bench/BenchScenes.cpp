/*
 * Sets up a headless engine that draws into a memory surface, and fills it with either a stored
 * scene or a generated column of buttons. The column exists in two forms that have to stay alike:
 * JSON written to a file and read back, and objects made directly in code. Drawing is split into a
 * full repaint and an update of what changed, so a caller usually paints everything once and then
 * times the updates. The engine services set up here are process-wide, so they are installed
 * before the runtime exists and taken down after it is gone. The page slide helper relies on the
 * scene's revision counter to tell moving frames from idle ones.
 */
#include "bench/BenchScenes.h"

#include "app/AppTypes.h"
#include "app/pages/PageType.h"
#include "app/pages/StackPages.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneRevision.h"
#include "engine/data/Instantiate.h"
#include "engine/data/SceneFile.h"
#include "engine/data/TypeRegistry.h"
#include "engine/host/GalleryControls.h"
#include "engine/host/HostOptions.h"
#include "engine/host/SceneLoader.h"
#include "engine/host/sdl/SdlFontBackend.h"
#include "engine/host/sdl/SdlImageDecoder.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontBackend.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImageDecoder.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystems.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace bench {
namespace {

// Resolved anew for each caller, so the resource cache and the scene loader take the same content
// folder.
engine::HostOptions Folders()
{
    engine::HostOptions folders;
    engine::ResolveFolders(folders, {});
    return folders;
}

// With anchors at opposite corners and a size delta of zero the rectangle equals its parent's: a
// parent 1080 wide gives 1080 * (1 - 0) + 0 = 1080. The component is added here, so pass an object
// that has no RectTransform yet.
engine::RectTransform& Stretch(engine::GameObject& object)
{
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    return rect;
}

// The JSON twin of Stretch; change both together. The JSON library turns a list made up only of
// pairs that start with a string into an object, and other lists, such as the anchors, into
// arrays.
nlohmann::json StretchEntry()
{
    return {{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}};
}

// A row is an instance of the button template with one extra child for the text, as in BuildList.
// Row 7 is named "Mod 7" and reads "Mod number 7".
nlohmann::json ListRow(int i)
{
    nlohmann::json label = {{"type", "TextLabel"},
                            {"text", "Mod number " + std::to_string(i)},
                            {"fontSize", 56},
                            {"horizontalAlignment", "Center"},
                            {"verticalAlignment", "Middle"},
                            {"raycastTarget", false}};
    return {{"template", "Prefabs/UI/Widgets/Button"},
            {"name", "Mod " + std::to_string(i)},
            {"children", {{{"name", "Label"}, {"components", {StretchEntry(), std::move(label)}}}}}};
}

}  // namespace

bool WriteListScene(const std::filesystem::path& file, int rows)
{
    // The anchors and the pivot hold the top edge of the column to the top of the viewport, so
    // that it grows downwards as rows are added.
    nlohmann::json content = {{"name", "Content"},
                              {"components",
                               {{{"type", "RectTransform"},
                                 {"anchorMin", {0, 1}},
                                 {"anchorMax", {1, 1}},
                                 {"pivot", {0.5, 1}},
                                 {"sizeDelta", {0, 0}}},
                                {{"type", "VerticalLayoutGroup"},
                                 {"spacing", 24},
                                 {"childForceExpandHeight", false},
                                 {"controlChildHeight", false},
                                 {"childForceExpandWidth", false},
                                 {"controlChildWidth", false},
                                 {"childAlignment", "UpperCenter"}},
                                {{"type", "ContentSizeFitter"}, {"verticalFit", "PreferredSize"}}}},
                              {"children", nlohmann::json::array()}};
    // The rows have to be added before the content is moved into the viewport below, as the
    // moved-from value no longer holds the list.
    for (int i = 0; i < rows; ++i) {
        content["children"].push_back(ListRow(i));
    }
    nlohmann::json viewport = {{"name", "Viewport"},
                               {"components", {StretchEntry(), {{"type", "RectMask"}}}},
                               {"children", {std::move(content)}}};
    // The scroll view finds its parts by their path from the scene's root, so renaming the canvas,
    // list, viewport or content means changing these strings too.
    nlohmann::json list = {{"name", "List"},
                           {"components",
                            {StretchEntry(),
                             {{"type", "ScrollRect"},
                              {"horizontal", false},
                              {"viewport", "Canvas/List/Viewport"},
                              {"content", "Canvas/List/Viewport/Content"}}}},
                           {"children", {std::move(viewport)}}};
    nlohmann::json background = {
        {"name", "Background"},
        {"components", {StretchEntry(), {{"type", "Image"}, {"color", {0.12, 0.16, 0.22, 1.0}}}}}};
    nlohmann::json scene = {
        {"roots",
         {{{"name", "Main Camera"},
           {"components", {{{"type", "Transform"}, {"localPosition", {0, 0, -10}}}, {{"type", "Camera"}}}}},
          {{"name", "EventSystem"}, {"components", {{{"type", "EventSystem"}}}}},
          {{"name", "Canvas"},
           {"components", {{{"type", "RectTransform"}}, {{"type", "CanvasScaler"}}, {{"type", "Canvas"}}}},
           {"children", {std::move(background), std::move(list)}}}}}};
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << scene.dump();
    // Flushing first brings out errors of buffered writes; a failed open also ends here as false,
    // since the stream stays in its failed state.
    return static_cast<bool>(out.flush());
}

BenchWorld::BenchWorld(int width, int height)
{
    // Scene files and templates name their components by type strings, so the types are registered
    // before anything is loaded.
    engine::RegisterEngineTypes();
    engine::RegisterUiTypes();
    engine::RegisterHostTypes();
    engine::RegisterAudioAssetLoaders();
    app::RegisterAppTypes();
    engine::Audio::Start(engine::AudioOutput::None);
    engine::ImageDecoder::Install(std::make_unique<engine::SdlImageDecoder>());
    engine::FontBackend::Install(std::make_unique<engine::SdlFontBackend>());
    engine::Font::SetDefault(engine::Font::FromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                                    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    // The software renderer draws straight into this surface's memory, so the surface has to
    // outlive it. SDL keeps the message of its last error, so the one log line below serves a
    // failure of either step.
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    _sdlRenderer = _surface != nullptr ? SDL_CreateSoftwareRenderer(_surface) : nullptr;
    if (_sdlRenderer == nullptr) {
        engine::Log::ErrorFormat("benchmark screen: {}", SDL_GetError());
    }
    engine::Screen::SetSize(width, height);
    _runtime = std::make_unique<engine::Runtime>();
    engine::InstallUiSystems(*_runtime);
    _resources = std::make_unique<engine::ResourceCache>(Folders().contentDir / "Resources");
    _renderer = std::make_unique<engine::SdlRenderer>(_sdlRenderer);
    _renderer->SetPartialRedraws(true);
    _renderer->SetSoftwareTarget(_surface);
}

BenchWorld::~BenchWorld()
{
    // Reset by hand because members are destroyed only after this body has run, when the SDL
    // renderer and surface they use would already be freed.
    _renderer.reset();
    _runtime.reset();
    _resources.reset();
    engine::Audio::Shutdown();
    engine::Font::SetDefault(nullptr);
    engine::FontBackend::Install(nullptr);
    engine::ImageDecoder::Install(nullptr);
    if (_sdlRenderer != nullptr) {
        // The renderer goes before the surface it draws into.
        SDL_DestroyRenderer(_sdlRenderer);
    }
    if (_surface != nullptr) {
        SDL_FreeSurface(_surface);
    }
}

bool BenchWorld::LoadScene(const std::string& name)
{
    std::string error;
    if (!engine::SceneLoader::Load(name, Folders().contentDir, error)) {
        engine::Log::ErrorFormat("benchmark set-up failed: {}", error);
        return false;
    }
    return true;
}

// The template is looked up before any object is made, so a missing widget returns null and leaves
// the scene as it was.
engine::ScrollRect* BenchWorld::BuildList(int rows)
{
    const engine::GameObject* widget = _resources->LoadTemplate("Prefabs/UI/Widgets/Button");
    if (widget == nullptr) {
        return nullptr;
    }
    engine::GameObject& cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject.GetTransform().SetLocalPosition({0.0f, 0.0f, -10.0f});
    cameraObject.AddComponent<engine::Camera>();
    engine::GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
    engine::GameObject& canvas = engine::GameObject::Create("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::CanvasScaler>();
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& background = engine::GameObject::Create("Background", &canvas);
    Stretch(background);
    background.AddComponent<engine::Image>().SetColor(engine::Color{0.12f, 0.16f, 0.22f, 1.0f});

    engine::GameObject& view = engine::GameObject::Create("List", &canvas);
    Stretch(view);
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.SetHorizontal(false);
    engine::GameObject& viewport = engine::GameObject::Create("Viewport", &view);
    auto& viewportRect = Stretch(viewport);
    viewport.AddComponent<engine::RectMask>();
    engine::GameObject& content = engine::GameObject::Create("Content", &viewport);
    auto& contentRect = content.AddComponent<engine::RectTransform>();
    contentRect.SetAnchorMin({0.0f, 1.0f});
    contentRect.SetAnchorMax({1.0f, 1.0f});
    contentRect.SetPivot({0.5f, 1.0f});
    contentRect.SetSizeDelta({0.0f, 0.0f});
    // The buttons keep their own size and only the gaps are set here: three rows have two gaps, 2
    // * 24 = 48 units, on top of their heights. The fitter below then gives the content that
    // preferred height, which is what makes it scrollable.
    auto& column = content.AddComponent<engine::VerticalLayoutGroup>();
    column.SetSpacing(24.0f);
    column.SetChildForceExpandHeight(false);
    column.SetControlChildHeight(false);
    column.SetChildForceExpandWidth(false);
    column.SetControlChildWidth(false);
    column.SetAlignment(engine::ChildAlignment::UpperCenter);
    content.AddComponent<engine::ContentSizeFitter>().SetVerticalFit(engine::FitMode::PreferredSize);
    scroll.SetViewport(&viewportRect);
    scroll.SetContent(&contentRect);

    for (int i = 0; i < rows; ++i) {
        engine::GameObject& button = engine::Instantiate(*widget, &content);
        button.SetName("Mod " + std::to_string(i));
        engine::GameObject& text = engine::GameObject::Create("Label", &button);
        Stretch(text);
        auto& label = text.AddComponent<engine::TextLabel>();
        label.SetText("Mod number " + std::to_string(i));
        label.SetFontSize(56.0f);
        label.SetHorizontalAlignment(engine::HorizontalAlignment::Center);
        label.SetVerticalAlignment(engine::VerticalAlignment::Middle);
        // The label covers the whole button, so it is kept from taking the pointer in the button's
        // place.
        label.SetRaycastTarget(false);
    }
    return &scroll;
}

// Every root of the file is loaded before the search starts, so a null result doesn't mean that
// the scene stayed empty.
engine::ScrollRect* BenchWorld::LoadList(const std::filesystem::path& file)
{
    for (engine::GameObject* root : engine::LoadSceneFileAt(file)) {
        if (engine::GameObject* list = root->Find("List"); list != nullptr && root->Name() == "Canvas") {
            return list->GetComponent<engine::ScrollRect>();
        }
    }
    return nullptr;
}

engine::ScrollRect* BenchWorld::OpenList(int rows)
{
    engine::ScrollRect* scroll = BuildList(rows);
    if (scroll == nullptr) {
        return nullptr;
    }
    // The frames run before the first draw so that the layout has settled by then.
    _runtime->RunFrames(2);
    // Without inertia the list moves only when the caller moves it, and no leftover glide adds
    // redraws to a measurement.
    scroll->SetInertia(false);
    // This leaves the screen up to date, so a following DrawChanged pays only for later changes.
    DrawFull();
    return scroll;
}

int BenchWorld::DrawFull()
{
    _renderer->Invalidate();
    const int drawn = _renderer->Draw(_runtime->GetScene());
    // SDL queues its drawing commands; the flush carries them out now, so their cost falls within
    // the caller's timing.
    SDL_RenderFlush(_sdlRenderer);
    return drawn;
}

int BenchWorld::DrawChanged()
{
    // An unchanged screen costs just this test: nothing is drawn or flushed, and the count is 0.
    if (!_renderer->NeedsRedraw()) {
        return 0;
    }
    const int drawn = _renderer->Draw(_runtime->GetScene());
    SDL_RenderFlush(_sdlRenderer);
    return drawn;
}

// The page stack must already exist, and `frame` has to advance the runtime, because the loop ends
// only with a frame that changes the scene.
double PageSlideFrame(const std::function<double()>& frame)
{
    app::StackPages& stack = *app::StackPages::Instance();
    for (;;) {
        // Read anew on each pass, after any page switch below, so changes made by the switch
        // itself don't count as the frame's.
        const std::uint64_t before = engine::SceneRevision::Current();
        const double seconds = frame();
        if (engine::SceneRevision::Current() != before) {
            return seconds;
        }
        // Reached when a frame changed nothing, so the last slide is over and that frame's time is
        // dropped. With only the main page on the stack (count 1) the settings page is shown,
        // otherwise the top page is hidden; the next pass then times the first frame of the new
        // slide.
        if (stack.Count() == 1) {
            stack.PageShow(app::PageType::Setting);
        } else {
            stack.PageHide();
        }
    }
}

}  // namespace bench
