#include "engine/host/SceneDump.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/host/ScriptTarget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine {
namespace {

nlohmann::json RectJson(const Rect& rect)
{
    return {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
}

void CollectTexts(const GameObject& object, nlohmann::json& texts)
{
    if (const auto text = ScriptTargets::LabelText(object); text && ScriptTargets::VisibilityOf(object).isVisible) {
        texts.push_back(*text);
    }
    for (const auto& child : object.Children()) {
        CollectTexts(*child, texts);
    }
}

}  // namespace

nlohmann::json SceneDump::DumpObject(const GameObject& object)
{
    nlohmann::json json;
    json["name"] = object.Name();
    json["path"] = object.Path();
    json["activeSelf"] = object.ActiveSelf();
    json["activeInHierarchy"] = object.ActiveInHierarchy();
    const Visibility visibility = ScriptTargets::VisibilityOf(object);
    json["visible"] = visibility.isVisible;
    if (visibility.hasRect) {
        const auto& rect = dynamic_cast<const RectTransform&>(object.GetTransform());
        json["screenRect"] = RectJson(rect.ScreenRect());
    }
    if (const auto text = ScriptTargets::LabelText(object)) {
        json["text"] = *text;
    }
    nlohmann::json components = nlohmann::json::array();
    for (const auto& component : object.Components()) {
        nlohmann::json entry;
        const std::string& type = component->TypeName();
        entry["type"] = type.empty() ? "(unregistered)" : type;
        entry["enabled"] = component->IsEnabled();
        entry["fields"] = ScriptTargets::FieldsOf(*component);
        components.push_back(std::move(entry));
    }
    json["components"] = std::move(components);
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : object.Children()) {
        children.push_back(DumpObject(*child));
    }
    json["children"] = std::move(children);
    return json;
}

nlohmann::json SceneDump::Dump(const Scene& scene)
{
    nlohmann::json json;
    json["screen"] = {{"width", Screen::Width()}, {"height", Screen::Height()}};
    json["frame"] = Time::FrameCount();
    json["time"] = Time::RealtimeSinceStartup();
    nlohmann::json objects = nlohmann::json::array();
    nlohmann::json texts = nlohmann::json::array();
    for (const auto& root : scene.Roots()) {
        objects.push_back(DumpObject(*root));
        CollectTexts(*root, texts);
    }
    json["objects"] = std::move(objects);
    json["texts"] = std::move(texts);
    return json;
}

}  // namespace engine
