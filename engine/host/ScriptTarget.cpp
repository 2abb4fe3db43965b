/*
 * Parses the words that name an object in a script and finds that object in the live scene.
 * Parsing fills a ScriptTarget without looking at the scene or the type registry, validation
 * checks the component type, and matching then walks the scene's objects. Type targets compare a
 * component's JSON fields with the wanted values, while text targets also need the label to be
 * visible. Resolving picks one object out of the matches, using the same visibility test and the
 * draw order.
 */
#include "engine/host/ScriptTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/JsonFieldWriter.h"
#include "engine/data/TypeRegistry.h"
#include "engine/host/Script.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TextLabelMarkup.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace engine {
namespace {

// Strips spaces and tabs only. Text made of nothing else gives an empty view.
std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Positions of `separator` outside quotes and brackets.
std::vector<std::size_t> TopLevel(std::string_view text, char separator)
{
    // With '#' as separator, `type:Label[text="a#1"]#2` yields one position, that of the last '#':
    // the first one sits inside both quotes and brackets.
    std::vector<std::size_t> positions;
    bool isQuoted = false;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isQuoted) {
            // Skips the escaped character, so \" does not end the quoted part.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                isQuoted = false;
            }
        } else if (c == '"') {
            isQuoted = true;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == separator && depth == 0) {
            positions.push_back(i);
        }
    }
    return positions;
}

// The dot is allowed because field names may be paths such as `color.r`. The cast matters:
// std::isalnum is undefined for negative char values.
bool IsIdentifier(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.';
    });
}

// Splits NAME=VALUE items at the commas outside quotes and brackets. `a=1, b="x,y"` has such a
// comma at 3, so the items are `a=1` and `b="x,y"`. An empty item is an error, which rules out an
// empty list and a trailing comma. Conditions read before an error stay in the target, so the
// caller has to drop it.
bool ParseFields(std::string_view list, ScriptTarget& target, std::string& error)
{
    std::size_t start = 0;
    std::vector<std::size_t> commas = TopLevel(list, ',');
    // The end of the list counts as one more comma, so the last item goes through the same loop.
    commas.push_back(list.size());
    for (std::size_t comma : commas) {
        const std::string_view item = Trim(list.substr(start, comma - start));
        start = comma + 1;
        // The first '=' divides the item, so the value may contain more of them.
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) {
            error = fmt::format("field condition '{}' needs NAME=VALUE", item);
            return false;
        }
        const std::string_view name = Trim(item.substr(0, equals));
        if (!IsIdentifier(name)) {
            error = fmt::format("'{}' is not a field name", name);
            return false;
        }
        const auto value = Unquote(Trim(item.substr(equals + 1)));
        if (!value) {
            error = fmt::format("the value of '{}' has a stray quote", name);
            return false;
        }
        target.fields.emplace_back(std::string(name), *value);
    }
    return true;
}

// Rects that do not meet give size 0 instead of a negative one: x ranges 0 to 10 and 20 to 30 give
// x0 = 20, x1 = 10 and width 0. VisibilityOf relies on this when it tests for an empty result.
Rect Intersect(const Rect& a, const Rect& b)
{
    const float x0 = std::max(a.XMin(), b.XMin());
    const float y0 = std::max(a.YMin(), b.YMin());
    const float x1 = std::min(a.XMax(), b.XMax());
    const float y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Walks one dot-separated key at a time: `items.1.name` goes into the member `items`, its second
// element, then that element's `name`. An unknown key, an index out of range or a path that goes
// on below a plain value gives null. The result points into `root` and is valid only as long as
// that is.
const nlohmann::json* FindPath(const nlohmann::json& root, std::string_view path)
{
    const nlohmann::json* node = &root;
    while (!path.empty()) {
        const std::size_t dot = path.find('.');
        const std::string key(path.substr(0, dot));
        path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
        if (node->is_object()) {
            auto it = node->find(key);
            if (it == node->end()) {
                return nullptr;
            }
            node = &*it;
        } else if (node->is_array()) {
            std::size_t index = 0;
            // The whole key has to be a number, so `1x` is no index.
            auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
            if (ec != std::errc{} || end != key.data() + key.size() || index >= node->size()) {
                return nullptr;
            }
            node = &(*node)[index];
        } else {
            return nullptr;
        }
    }
    return node;
}

// All conditions have to hold on the same component; two components of the type that each meet
// half of them do not count. Without conditions, having a component of the type is enough.
bool FieldsMatch(const GameObject& object, const ScriptTarget& target, const ComponentType& type)
{
    for (const auto& component : object.Components()) {
        if (!type.isInstance(*component)) {
            continue;
        }
        const nlohmann::json fields = ScriptTargets::FieldsOf(*component);
        const bool isMatch = std::all_of(target.fields.begin(), target.fields.end(), [&](const auto& condition) {
            const nlohmann::json* value = FindPath(fields, condition.first);
            return value != nullptr && FieldValueMatches(*value, condition.second);
        });
        if (isMatch) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Works from the outside in: first the match number is cut off the end, then the kind is split off
// at the first colon, and what remains is read by the rules of that kind.
std::optional<ScriptTarget> ParseScriptTarget(std::string_view text, std::string& error)
{
    ScriptTarget target;
    target.source = std::string(text);
    std::string_view body = text;
    // The last '#' outside quotes and brackets starts the match number. A name or text that
    // contains '#' therefore has to be quoted, or what follows is taken for a number and rejected.
    if (const auto hashes = TopLevel(text, '#'); !hashes.empty()) {
        const std::string_view number = text.substr(hashes.back() + 1);
        int index = 0;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), index);
        if (ec != std::errc{} || end != number.data() + number.size() || index < 1) {
            error = fmt::format("'#{}' is not a match number (from 1)", number);
            return std::nullopt;
        }
        target.index = index;
        body = text.substr(0, hashes.back());
    }
    const std::size_t colon = body.find(':');
    if (colon == std::string_view::npos) {
        error = fmt::format("target '{}' needs a kind: name:, text: or type:", text);
        return std::nullopt;
    }
    const std::string_view kind = body.substr(0, colon);
    const std::string_view rest = body.substr(colon + 1);
    if (kind == "name" || kind == "text") {
        target.kind = kind == "name" ? ScriptTarget::Kind::Name : ScriptTarget::Kind::Text;
        const auto value = Unquote(rest);
        if (!value) {
            error = fmt::format("target '{}' has a stray quote", text);
            return std::nullopt;
        }
        // A text target may be empty, since a label can have no text; a name target may not.
        if (value->empty() && target.kind == ScriptTarget::Kind::Name) {
            error = fmt::format("target '{}' has no name", text);
            return std::nullopt;
        }
        target.value = *value;
        return target;
    }
    if (kind != "type") {
        error = fmt::format("unknown target kind '{}' (name:, text: or type:)", kind);
        return std::nullopt;
    }
    target.kind = ScriptTarget::Kind::Type;
    // Without a bracket the position is npos, and substr then takes all of `rest` as the type
    // name.
    const std::size_t bracket = rest.find('[');
    target.value = std::string(rest.substr(0, bracket));
    if (!IsIdentifier(target.value)) {
        error = fmt::format("'{}' is not a component type name", target.value);
        return std::nullopt;
    }
    if (bracket != std::string_view::npos) {
        // back() is valid here because a bracket was found, so `rest` is not empty.
        if (rest.back() != ']' || rest.size() < bracket + 2) {
            error = fmt::format("target '{}' must end its field list with ']'", text);
            return std::nullopt;
        }
        // The length leaves out both brackets: in `T[a=1]` the bracket is at 1 and the size is 6,
        // so 3 characters from position 2 are passed on, `a=1`.
        if (!ParseFields(rest.substr(bracket + 1, rest.size() - bracket - 2), target, error)) {
            return std::nullopt;
        }
    }
    return target;
}

// The JSON type of the dumped value decides how the wanted text is read, so `1` matches the number
// 1 and the string "1", but not true.
bool FieldValueMatches(const nlohmann::json& value, std::string_view wanted)
{
    if (value.is_string()) {
        return value.get<std::string>() == wanted;
    }
    if (value.is_boolean()) {
        return (value.get<bool>() ? "true" : "false") == wanted;
    }
    if (value.is_number()) {
        double number = 0.0;
        auto [end, ec] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
        if (ec != std::errc{} || end != wanted.data() + wanted.size()) {
            return false;
        }
        const double actual = value.get<double>();
        // The tolerance is absolute up to 1 and grows with the wanted number beyond that: 0.5
        // allows a difference of 0.0001, 2000 allows 0.2.
        return std::fabs(actual - number) <= 1e-4 * std::max(1.0, std::fabs(number));
    }
    if (value.is_null()) {
        return wanted == "null";
    }
    // Arrays and objects compare with the compact dump, so a list has to be written without
    // spaces, as in `[1,2]`.
    return value.dump() == wanted;
}

// Matches finds nothing for an unregistered type, so without this check a misspelt type name would
// look like an object that is not there.
bool ScriptTargets::Validate(const ScriptTarget& target, std::string& error)
{
    if (target.kind == ScriptTarget::Kind::Type && TypeRegistry::FindComponent(target.value) == nullptr) {
        error = fmt::format("no component type is registered as '{}'", target.value);
        return false;
    }
    return true;
}

nlohmann::json ScriptTargets::FieldsOf(Component& component)
{
    return JsonFieldWriter().Write(component);
}

namespace {

std::string ShownText(const GameObject& object)
{
    const TextLabel* label = object.GetComponent<TextLabel>();
    return label != nullptr ? PlainText(label->Text(), label->IsRichText()) : std::string();
}

}  // namespace

// Nullopt keeps an object without a label apart from one whose label has no text, so only the
// latter can match an empty text target.
std::optional<std::string> ScriptTargets::LabelText(const GameObject& object)
{
    if (const TextLabel* label = object.GetComponent<TextLabel>()) {
        return label->Text();
    }
    return std::nullopt;
}

// The checks run in order and the first that fails gives the reason. `visibleRect` means something
// only when `hasRect` is true, and `hasRect` can be true for an object that is not visible.
Visibility ScriptTargets::VisibilityOf(const GameObject& object)
{
    Visibility result;
    if (!object.ActiveInHierarchy()) {
        result.reason = object.ActiveSelf() ? "inactive (a parent is inactive)" : "inactive";
        return result;
    }
    if (CanvasGroup::EffectiveAlpha(object) <= 0.0f) {
        result.reason = "transparent (canvas-group alpha 0)";
        return result;
    }
    const auto* rect = dynamic_cast<const RectTransform*>(&object.GetTransform());
    // An object without a RectTransform has no screen rect to test, so being active and not
    // transparent is enough.
    if (rect == nullptr) {
        result.isVisible = true;
        return result;
    }
    // Applies only to an object that has a canvas, none of which draws it. A RectTransform outside
    // any canvas goes on to the rect checks.
    if (Canvas::CanvasFor(object) != nullptr && DrawList::DrawingCanvasFor(object) == nullptr) {
        result.reason = "its canvas is disabled";
        return result;
    }
    result.hasRect = true;
    const Rect screenRect = rect->ScreenRect();
    const Rect screen{0.0f, 0.0f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    // On a screen 1280 wide, a rect at x 1200 with width 200 keeps a width of 80.
    result.visibleRect = Intersect(screenRect, screen);
    if (result.visibleRect.width <= 0.0f || result.visibleRect.height <= 0.0f) {
        // Reports the rect before clipping, so the message tells where the object really is.
        result.reason = fmt::format("off screen (at {:.0f},{:.0f} size {:.0f}x{:.0f})", screenRect.x, screenRect.y,
                                    screenRect.width, screenRect.height);
        return result;
    }
    Rect clip;
    if (RectMask::ClipRectFor(object, clip)) {
        // Narrows the part already cut to the screen, so the result lies inside both.
        result.visibleRect = Intersect(result.visibleRect, clip);
        if (result.visibleRect.width <= 0.0f || result.visibleRect.height <= 0.0f) {
            result.reason = "clipped away by a mask";
            return result;
        }
    }
    result.isVisible = true;
    return result;
}

// Name and type targets also match inactive or hidden objects; only text targets demand
// visibility. The result keeps the order of AllObjects, which gives #N its meaning.
std::vector<GameObject*> ScriptTargets::Matches(const Scene& scene, const ScriptTarget& target)
{
    const ComponentType* type =
        target.kind == ScriptTarget::Kind::Type ? TypeRegistry::FindComponent(target.value) : nullptr;
    std::vector<GameObject*> result;
    for (GameObject* object : scene.AllObjects()) {
        // An object being destroyed may still be listed by the scene, but is no longer a match.
        if (object->IsDestroying()) {
            continue;
        }
        switch (target.kind) {
        case ScriptTarget::Kind::Name:
            if (object->Name() == target.value) {
                result.push_back(object);
            }
            break;
        case ScriptTarget::Kind::Text:
            // A label matches by what it shows as well: its text without
            // the markup (a name with its match marked).
            if (const auto text = LabelText(*object); text &&
                                                      (*text == target.value || ShownText(*object) == target.value) &&
                                                      VisibilityOf(*object).isVisible) {
                result.push_back(object);
            }
            break;
        case ScriptTarget::Kind::Type:
            if (type != nullptr && FieldsMatch(*object, target, *type)) {
                result.push_back(object);
            }
            break;
        }
    }
    return result;
}

// An explicit #N comes first, then a single match, and only several matches are compared by draw
// order.
GameObject* ScriptTargets::Resolve(const Scene& scene, const ScriptTarget& target)
{
    const std::vector<GameObject*> matches = Matches(scene, target);
    if (matches.empty()) {
        return nullptr;
    }
    if (target.index > 0) {
        // N counts from 1 and includes hidden matches. A number past the end gives null, not the
        // last match: #3 with two matches finds nothing.
        return static_cast<std::size_t>(target.index) <= matches.size() ? matches[target.index - 1] : nullptr;
    }
    // A single match is returned even when it is hidden, so a caller can still ask VisibilityOf
    // for the reason.
    if (matches.size() == 1) {
        return matches.front();
    }
    // Built once, and only when matches have to be compared, then shared by all the key lookups
    // below.
    const HierarchyIndex index(scene);
    GameObject* topmost = nullptr;
    DrawOrderKey topKey;
    for (GameObject* object : matches) {
        if (!VisibilityOf(*object).isVisible) {
            continue;
        }
        const DrawOrderKey key = DrawList::KeyFor(*object, index);
        // The null test comes first because `topKey` holds no real key until a visible match is
        // found. On equal keys the earlier match stays.
        if (topmost == nullptr || topKey < key) {
            topmost = object;
            topKey = key;
        }
    }
    return topmost != nullptr ? topmost : matches.front();
}

}  // namespace engine
