/*
 * Walks the scene depth first and lists what a frame draws, in drawing order. Visit hands canvas,
 * camera, alpha and clip down by value, so what one child changes does not reach its siblings,
 * while a single Pass collects the items, the running object number and the counts. Subtrees that
 * cannot show are left out by their bounds. CollectInto then sorts by key if the walk did not
 * already give that order. Items point at the components themselves, so they must not be used
 * after those are gone. The last counts sit in a plain global with no lock.
 */
#include "engine/render/DrawList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/SubtreeBoxes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

DrawListStats g_lastStats;

// Numbers parents before their children: A with children B and C, and D below B, gives A 0, B 1, D
// 2, C 3. Inactive objects are counted too, unlike in Visit, so numbers from the two do not
// compare.
void Number(const GameObject& object, std::unordered_map<const GameObject*, int>& index)
{
    index.emplace(&object, static_cast<int>(index.size()));
    for (const auto& child : object.Children()) {
        Number(*child, index);
    }
}

}  // namespace

HierarchyIndex::HierarchyIndex(const Scene& scene)
{
    // The map's size is the next number, so counting runs on from one root to the next.
    for (const auto& root : scene.Roots()) {
        Number(*root, _index);
    }
}

int HierarchyIndex::Of(const GameObject& object) const
{
    auto it = _index.find(&object);
    // An object that was not in the scene when the index was built gets the largest number.
    return it != _index.end() ? it->second : std::numeric_limits<int>::max();
}

const Canvas* DrawList::DrawingCanvasFor(const GameObject& object)
{
    const Canvas* nearest = nullptr;
    // The climb goes on past the nearest canvas, because a disabled one higher up also stops the
    // drawing.
    for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
        if (const auto* canvas = o->GetComponent<Canvas>()) {
            if (!canvas->IsEnabled()) {
                return nullptr;
            }
            if (nearest == nullptr) {
                nearest = canvas;
            }
        }
    }
    return nearest;
}

DrawOrderKey DrawList::KeyFor(const GameObject& object, const HierarchyIndex& index)
{
    DrawOrderKey key;
    key.objectIndex = index.Of(object);
    if (const Canvas* canvas = Canvas::CanvasFor(object)) {
        key.sortingOrder = canvas->EffectiveSortingOrder();
        key.canvasIndex = index.Of(canvas->GetGameObject());
    } else {
        // Without a canvas the key takes the lowest sorting order, and -1, which is no object's
        // number.
        key.sortingOrder = std::numeric_limits<int>::min();
        key.canvasIndex = -1;
    }
    return key;
}

namespace {

// What an object hands down to its children.
struct Inherited {
    const Canvas* canvas = nullptr;  // the nearest canvas
    bool isUnderCanvas = false;      // some canvas above, enabled or not
    bool isDrawing = false;          // the nearest canvas and all above are enabled
    const Camera* camera = nullptr;  // the root canvas's camera
    int sortingOrder = 0;
    int canvasIndex = -1;
    float alpha = 1.0f;
    bool isClipped = false;
    // In screen pixels; it counts only while isClipped is set.
    Rect clip;
    // The newest shape stamp above (see Transform::SubtreeBounds).
    std::uint64_t shapeStamp = 0;
};

// One for the whole walk, passed by reference, so that object numbers keep rising across roots.
struct Pass {
    std::vector<DrawItem>& items;
    Rect screen;
    const Camera* mainCamera = nullptr;
    int index = 0;
    DrawListStats stats;
};

Rect Intersect(Rect a, Rect b)
{
    const float x0 = std::max(a.XMin(), b.XMin());
    const float y0 = std::max(a.YMin(), b.YMin());
    const float x1 = std::min(a.XMax(), b.XMax());
    const float y1 = std::min(a.YMax(), b.YMax());
    // Rectangles that do not meet give a size of zero, never a negative one: 0 to 10 and 20 to 30
    // give width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The screen box of local-space rect `r` through the object's matrix.
Rect ScreenBox(const Matrix4& toWorld, const Camera& camera, Rect r)
{
    const Vector3 local[4] = {
        {r.XMin(), r.YMin(), 0.0f}, {r.XMin(), r.YMax(), 0.0f}, {r.XMax(), r.YMax(), 0.0f}, {r.XMax(), r.YMin(), 0.0f}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    // All four corners are needed, since under a rotation any of them can be the outermost.
    for (const Vector3& p : local) {
        const Vector3 s = camera.WorldToScreenPoint(toWorld.MultiplyPoint(p));
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rounded out to whole pixels, with one pixel to spare for edge rounding.
Rect PixelBox(Rect r)
{
    // For example, 10.2 to 19.5 becomes 9 to 21.
    const float x0 = std::floor(r.XMin()) - 1.0f;
    const float y0 = std::floor(r.YMin()) - 1.0f;
    const float x1 = std::ceil(r.XMax()) + 1.0f;
    const float y1 = std::ceil(r.YMax()) + 1.0f;
    return {x0, y0, x1 - x0, y1 - y0};
}

// Local space to screen pixels for one object under an orthographic camera:
// an affine map, found once for all of the object's children.
struct ScreenMap {
    // Where the local origin lands, and how many pixels one local unit along each axis moves from
    // there.
    Vector2 origin;
    Vector2 xAxis;
    Vector2 yAxis;

    ScreenMap(const Matrix4& toWorld, const Camera& camera)
    {
        origin = camera.WorldToScreenPoint(toWorld.MultiplyPoint({0.0f, 0.0f, 0.0f})).XY();
        xAxis = camera.WorldToScreenPoint(toWorld.MultiplyPoint({1.0f, 0.0f, 0.0f})).XY() - origin;
        yAxis = camera.WorldToScreenPoint(toWorld.MultiplyPoint({0.0f, 1.0f, 0.0f})).XY() - origin;
    }

    Rect Box(Rect r) const
    {
        const Vector2 base = origin + xAxis * r.XMin() + yAxis * r.YMin();
        const Vector2 across = xAxis * r.width;
        const Vector2 up = yAxis * r.height;
        // Adds the negative parts of both edges for the low side and the positive parts for the
        // high side, which covers rotation and mirroring. With base 100, across -30 and up 10, the
        // box runs from 70 to 110.
        const float x0 = base.x + std::min(0.0f, across.x) + std::min(0.0f, up.x);
        const float x1 = base.x + std::max(0.0f, across.x) + std::max(0.0f, up.x);
        const float y0 = base.y + std::min(0.0f, across.y) + std::min(0.0f, up.y);
        const float y1 = base.y + std::max(0.0f, across.y) + std::max(0.0f, up.y);
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

void AddParticles(const GameObject& object, const DrawItem& base, Pass& pass)
{
    // A copy, so the caller's item stays as it was. Its component index goes on from where the
    // graphics stopped: two graphics and one effect get 0, 1 and 2.
    DrawItem item = base;
    item.graphic = nullptr;
    // No extent is worked out for an effect, so it counts as covering the whole screen.
    item.bounds = pass.screen;
    object.ForEachComponent<ParticleEffect>([&](const ParticleEffect& effect) {
        if (!effect.IsEnabled() || !effect.IsPlaying()) {
            return;
        }
        item.particles = &effect;
        pass.items.push_back(item);
        ++item.key.componentIndex;
    });
}

void AddGraphics(const GameObject& object, const Inherited& in, DrawItem& item, Pass& pass)
{
    const RectTransform* rect = RectTransform::Cast(&object.GetTransform());
    if (rect == nullptr) {
        return;
    }
    const Matrix4& toWorld = rect->LocalToWorldMatrix();
    const Rect local = rect->GetRect();
    // The corners depend on the object's rectangle alone, so they are found once, for the first
    // graphic that shows, and reused for the others.
    bool hasCorners = false;
    const Rect visible = in.isClipped ? Intersect(pass.screen, in.clip) : pass.screen;
    object.ForEachComponent<Graphic>([&](const Graphic& graphic) {
        if (!graphic.IsEnabled()) {
            return;
        }
        const Rect box =
            Intersect(PixelBox(ScreenBox(toWorld, *in.camera, SubtreeBoxes::LocalExtent(graphic, local))), visible);
        if (box.width <= 0.0f || box.height <= 0.0f) {
            // A graphic out of view still uses up a number, so the numbers of the others do not
            // shift when it scrolls in or out. A disabled one takes none.
            ++item.key.componentIndex;
            return;
        }
        if (!hasCorners) {
            hasCorners = true;
            const Vector3 corners[4] = {{local.XMin(), local.YMin(), 0.0f},
                                        {local.XMin(), local.YMax(), 0.0f},
                                        {local.XMax(), local.YMax(), 0.0f},
                                        {local.XMax(), local.YMin(), 0.0f}};
            for (std::size_t i = 0; i < 4; ++i) {
                item.corners[i] = in.camera->WorldToScreenPoint(toWorld.MultiplyPoint(corners[i])).XY();
            }
        }
        item.graphic = &graphic;
        item.color = graphic.GetColor();
        // The item is reused from graphic to graphic, so the colour is set afresh before the
        // group's alpha is applied; otherwise the alphas would pile up.
        item.color.a *= item.groupAlpha;
        item.bounds = box;
        item.version = graphic.Version();
        pass.items.push_back(item);
        ++item.key.componentIndex;
    });
}

// What of an object's components the pass cares about, found in one look.
struct Parts {
    const Canvas* canvas = nullptr;
    const RectMask* mask = nullptr;
    bool hasGroups = false;
    bool hasGraphics = false;
    bool hasParticles = false;
};

// Reports what is there, not whether it is enabled; Visit and the Add functions check that. Of
// several canvases or masks on an object the first counts.
Parts PartsOf(const GameObject& object)
{
    Parts parts;
    for (const auto& component : object.Components()) {
        if (component->IsDestroying()) {
            continue;
        }
        if (component->Is<Graphic>()) {
            parts.hasGraphics = true;
        } else if (component->Is<Canvas>()) {
            if (parts.canvas == nullptr) {
                parts.canvas = static_cast<const Canvas*>(component.get());
            }
        } else if (component->Is<CanvasGroup>()) {
            parts.hasGroups = true;
        } else if (component->Is<RectMask>()) {
            if (parts.mask == nullptr) {
                parts.mask = static_cast<const RectMask*>(component.get());
            }
        } else if (component->Is<ParticleEffect>()) {
            parts.hasParticles = true;
        }
    }
    return parts;
}

void Visit(const GameObject& object, Inherited in, Pass& pass)
{
    if (!object.ActiveSelf()) {
        return;
    }
    // Taken before the children are visited, so a parent comes before what is below it. Inactive
    // objects and skipped subtrees take no number, which leaves the order of the rest unchanged.
    const int index = pass.index++;
    ++pass.stats.visited;
    const Parts parts = PartsOf(object);
    // The topmost canvas sets camera and sorting order. A nested one changes the order only if it
    // overrides sorting: under a root of order 2, a canvas of order 7 without the override still
    // draws at 2.
    if (const Canvas* canvas = parts.canvas) {
        if (!canvas->IsEnabled()) {
            in.isDrawing = false;
        } else if (!in.isUnderCanvas) {
            in.isDrawing = true;
            in.camera = canvas->GetCamera();
            in.sortingOrder = canvas->SortingOrder();
        } else if (canvas->OverrideSorting()) {
            in.sortingOrder = canvas->SortingOrder();
        }
        in.canvas = canvas;
        in.canvasIndex = index;
        in.isUnderCanvas = true;
    }
    // Below a disabled canvas, or inside a mask that leaves nothing, no
    // object draws: the subtree is not visited.
    if (in.isUnderCanvas && (!in.isDrawing || in.camera == nullptr ||
                             (in.isClipped && (in.clip.width <= 0.0f || in.clip.height <= 0.0f)))) {
        // Past this point an object under a canvas has a camera, and the code below uses it
        // without a check.
        return;
    }
    if (parts.hasGroups) {
        float own = 1.0f;
        bool ignoresParents = false;
        // Groups on one object multiply until one ignores its parents; that one still counts,
        // later ones do not. An inherited 0.5 and an own 0.8 give 0.4, or 0.8 when the parents are
        // ignored.
        object.ForEachComponent<CanvasGroup>([&](const CanvasGroup& group) {
            if (!group.IsEnabled() || ignoresParents) {
                return;
            }
            own *= group.Alpha();
            ignoresParents = group.IgnoreParentGroups();
        });
        in.alpha = ignoresParents ? own : in.alpha * own;
    }

    if (!in.isUnderCanvas) {
        if (pass.mainCamera != nullptr && parts.hasParticles) {
            DrawItem item;
            item.camera = pass.mainCamera;
            // The highest sorting order places loose particles after the canvases.
            item.key = {std::numeric_limits<int>::max(), 0, index, 0};
            item.color = Color::White();
            AddParticles(object, item, pass);
        }
    } else if (in.alpha > 0.0f && (parts.hasGraphics || parts.hasParticles)) {
        // At alpha 0 the object adds nothing itself, but its children are still visited, since a
        // group below may ignore its parents and show again.
        DrawItem item;
        item.camera = in.camera;
        item.key = {in.sortingOrder, in.canvasIndex, index, 0};
        item.groupAlpha = in.alpha;
        item.isClipped = in.isClipped;
        item.clip = in.clip;
        if (parts.hasGraphics) {
            AddGraphics(object, in, item, pass);
        }
        if (parts.hasParticles) {
            // AddGraphics may have left the last graphic's colour in the item.
            item.color = Color{1.0f, 1.0f, 1.0f, in.alpha};
            AddParticles(object, item, pass);
        }
    }

    if (object.ChildCount() == 0) {
        return;
    }
    // Comes after the object's own items were added, so a mask clips its children and not itself.
    // Nested masks narrow the clip further, and a rotated mask clips to its screen box.
    if (const RectMask* mask = parts.mask; mask != nullptr && mask->IsEnabled() && in.isUnderCanvas) {
        const RectTransform* rect = RectTransform::Cast(&object.GetTransform());
        const Rect r = rect != nullptr ? ScreenBox(rect->LocalToWorldMatrix(), *in.camera, rect->GetRect()) : Rect{};
        in.clip = in.isClipped ? Intersect(in.clip, r) : r;
        in.isClipped = true;
    }
    in.shapeStamp = std::max(in.shapeStamp, object.GetTransform().ShapeStamp());
    if (!in.isUnderCanvas) {
        // Without a canvas there is no camera to place the children's bounds with, so each one is
        // visited; a canvas or particles may sit further down.
        for (const auto& child : object.Children()) {
            Visit(*child, in, pass);
        }
        return;
    }
    // A child whose whole subtree lies outside the screen and the clip is
    // skipped without visiting it: a long list visits only the rows that
    // show. The margin covers rounding between this box and the exact one
    // each graphic gets.
    const Rect visible = in.isClipped ? Intersect(pass.screen, in.clip) : pass.screen;
    // The children's bounds are given in this object's space, so one map serves them all.
    const ScreenMap map(object.GetTransform().LocalToWorldMatrix(), *in.camera);
    for (const auto& child : object.Children()) {
        if (!child->ActiveSelf()) {
            continue;
        }
        const Transform::SubtreeBounds& bounds = SubtreeBoxes::Of(*child, in.shapeStamp, pass.stats.boundsComputed);
        // Unbounded wins over empty: such a child is visited wherever it lies.
        if (bounds.isEmpty && !bounds.isUnbounded) {
            ++pass.stats.skipped;
            continue;
        }
        if (!bounds.isUnbounded) {
            const Rect box = PixelBox(map.Box(bounds.inParent));
            // Two more pixels on each side: a child whose pixel box ends at x -1 is still visited,
            // one that ends at -2 is skipped.
            const Rect near{box.x - 2.0f, box.y - 2.0f, box.width + 4.0f, box.height + 4.0f};
            const Rect shown = Intersect(near, visible);
            if (shown.width <= 0.0f || shown.height <= 0.0f) {
                ++pass.stats.skipped;
                continue;
            }
        }
        Visit(*child, in, pass);
    }
}

}  // namespace

std::vector<DrawItem> DrawList::Collect(const Scene& scene)
{
    std::vector<DrawItem> items;
    CollectInto(scene, Screen::Width(), Screen::Height(), items);
    return items;
}

void DrawList::CollectInto(const Scene& scene, int screenWidth, int screenHeight, std::vector<DrawItem>& items)
{
    // Clearing keeps the vector's memory, so a caller that passes the same one each frame seldom
    // allocates.
    items.clear();
    Pass pass{items, Rect{0.0f, 0.0f, static_cast<float>(screenWidth), static_cast<float>(screenHeight)},
              Camera::Main(), 0, DrawListStats{}};
    Inherited top;
    top.shapeStamp = Transform::AllBoundsStamp();
    for (const auto& root : scene.Roots()) {
        Visit(*root, top, pass);
    }
    g_lastStats = pass.stats;
    // Visiting order is hierarchy order; only canvases of different sorting
    // orders (and loose particles) need moving.
    const auto byKey = [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; };
    // The check is one pass over the items and spares the sort when the order already holds. The
    // stable sort leaves items with equal keys in visiting order.
    if (!std::is_sorted(items.begin(), items.end(), byKey)) {
        std::stable_sort(items.begin(), items.end(), byKey);
    }
}

DrawListStats DrawList::LastStats()
{
    // The counts of the last completed walk, whichever scene it was for.
    return g_lastStats;
}

}  // namespace engine
