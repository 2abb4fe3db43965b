/*
 * Builds a JSON snapshot of a scene by extending the general tree dump. Dump passes AddHostKeys as
 * the hook that adds host details to an object's entry, then sets the screen, frame and time at
 * the top level and walks the objects again to collect the visible texts.
 */
#include "engine/host/SceneDump.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/TreeDump.h"
#include "engine/host/ScriptTarget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine {
namespace {

nlohmann::json RectJson(const Rect& rect)
{
    return {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
}

void AddHostKeys(const GameObject& object, nlohmann::json& entry)
{
    entry["path"] = object.Path();
    const Visibility visibility = ScriptTargets::VisibilityOf(object);
    entry["visible"] = visibility.isVisible;
    // Objects with a plain transform have no screen rectangle, so the key is left out for them.
    if (const auto* rect = dynamic_cast<const RectTransform*>(&object.GetTransform())) {
        entry["screenRect"] = RectJson(rect->ScreenRect());
    }
    // Hidden labels keep their text here; only the top-level list leaves them out.
    if (const auto text = ScriptTargets::LabelText(object)) {
        entry["text"] = *text;
    }
}

}  // namespace

nlohmann::json SceneDump::Dump(const Scene& scene)
{
    DumpOptions options;
    options.extra = &AddHostKeys;
    nlohmann::json json = DumpScene(scene, options);
    json["screen"] = {
        {"width", Screen::Width()}, {"height", Screen::Height()}, {"safeArea", RectJson(Screen::SafeArea())}};
    json["frame"] = Time::FrameCount();
    json["time"] = Time::RealtimeSinceStartup();
    // Starting from an explicit array makes a scene without visible text give [] instead of null.
    nlohmann::json texts = nlohmann::json::array();
    for (const GameObject* object : scene.AllObjects()) {
        if (const auto text = ScriptTargets::LabelText(*object);
            text && ScriptTargets::VisibilityOf(*object).isVisible) {
            texts.push_back(*text);
        }
    }
    json["texts"] = std::move(texts);
    return json;
}

}  // namespace engine
