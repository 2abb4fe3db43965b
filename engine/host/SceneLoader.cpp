#include "engine/host/SceneLoader.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <fmt/format.h>

namespace engine {
namespace {

RectTransform& Box(GameObject& object, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size)
{
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

GameObject& Panel(const char* name, GameObject& parent, Vector2 position, Vector2 size, Color color)
{
    GameObject& object = GameObject::Create(name, &parent);
    Box(object, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    object.AddComponent<Graphic>().SetColor(color);
    return object;
}

// FIXME: the gallery is built here until scenes load from content/Scenes.
void BuildGallery()
{
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.AddComponent<Camera>();
    GameObject& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<CanvasScaler>();
    canvasObject.AddComponent<Canvas>();

    GameObject& background = GameObject::Create("Background", &canvasObject);
    Box(background, {0, 0}, {1, 1}, {}, {});
    background.AddComponent<Graphic>().SetColor(Color::FromHex(0x20242CFF));

    Panel("Header", canvasObject, {0, 860}, {1080, 200}, Color::FromHex(0x3A7BD5FF));
    Panel("RedSwatch", canvasObject, {-300, 500}, {300, 300}, Color::FromHex(0xE04040FF));
    Panel("GreenSwatch", canvasObject, {0, 500}, {300, 300}, Color::FromHex(0x40C060FF));
    Panel("BlueSwatch", canvasObject, {300, 500}, {300, 300}, Color::FromHex(0x4060E0FF));

    GameObject& faded = Panel("FadedGroup", canvasObject, {0, 150}, {900, 250}, Color::White());
    faded.AddComponent<CanvasGroup>().SetAlpha(0.5f);

    GameObject& viewport = Panel("Viewport", canvasObject, {0, -450}, {900, 700}, Color::FromHex(0x30343CFF));
    viewport.AddComponent<RectMask>();
    for (int i = 0; i < 8; ++i) {
        const auto shade = static_cast<float>(i) / 8.0f;
        Panel(fmt::format("Row{}", i + 1).c_str(), viewport, {0, 260.0f - static_cast<float>(i) * 180.0f}, {860, 160},
              Color{0.9f - shade * 0.5f, 0.6f, 0.3f + shade * 0.6f, 1.0f});
    }
}

}  // namespace

bool SceneLoader::Load(std::string_view name, const std::filesystem::path& /*contentDir*/, std::string& error)
{
    if (name == "Gallery") {
        BuildGallery();
        return true;
    }
    error = fmt::format("no scene named '{}'", name);
    return false;
}

}  // namespace engine
