// What a script command points at, and how it is found in the live scene.
//
//   name:NAME                  an object called NAME
//   text:"TEXT"                a visible label whose text is TEXT
//   type:COMPONENT             an object with a component of that registered
//   type:COMPONENT[f=v,...]    type whose dumped fields have those values
//   ...#N                      the Nth match in hierarchy order, from 1
//
// Without #N, several matches resolve to the topmost visible one (the last
// drawn), or to the first in hierarchy order when none is visible.
#pragma once

#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Scene;

struct ScriptTarget {
    enum class Kind { Name, Text, Type };
    Kind kind = Kind::Name;
    std::string value;  // the name, the text or the component type
    // Field conditions of a type target: a dotted path into the component's
    // dumped fields and the wanted value as written.
    std::vector<std::pair<std::string, std::string>> fields;
    int index = 0;       // 0: topmost visible match
    std::string source;  // as written, for messages
};

// Nullopt with `error` set for a malformed target. The component type of a
// type target is not checked here (see ScriptTargets::Validate).
std::optional<ScriptTarget> ParseScriptTarget(std::string_view text, std::string& error);

// Whether a dumped field value equals a value as written in a script: texts
// by equality, numbers within a small tolerance, booleans as true/false,
// anything else by its JSON text.
bool FieldValueMatches(const nlohmann::json& value, std::string_view wanted);

struct Visibility {
    bool isVisible = false;
    std::string reason;  // why not, when not
    bool hasRect = false;
    // The part of the object's screen rect that shows (inside the screen
    // and every mask above it), bottom-left origin.
    Rect visibleRect;
};

class ScriptTargets {
public:
    // Checks what parsing cannot: the component type is registered.
    static bool Validate(const ScriptTarget& target, std::string& error);

    // Every match in hierarchy order.
    static std::vector<GameObject*> Matches(const Scene& scene, const ScriptTarget& target);
    // The object the target names (see the header comment), or null.
    static GameObject* Resolve(const Scene& scene, const ScriptTarget& target);

    // Visible: active in the hierarchy, canvas-group alpha above 0, and
    // some of its rect on screen (objects without a rect count as on
    // screen).
    static Visibility VisibilityOf(const GameObject& object);

    // The text of the label on the object as written (rich-text tags
    // included), or nullopt when it has none.
    static std::optional<std::string> LabelText(const GameObject& object);

    // A component's fields as JSON.
    static nlohmann::json FieldsOf(Component& component);
};

}  // namespace engine
