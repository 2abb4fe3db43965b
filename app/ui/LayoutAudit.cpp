/*
 * Finds layout faults in a live object tree by comparing boxes in screen space, and returns them
 * as readable lines. Check flattens the active tree, drops what VisibilityOf reports as invisible
 * or without a rect, and sorts the rest into texts, controls and pictures. Faults of a single text
 * are reported during that pass; the later loops compare the gathered boxes in pairs and so need
 * the lists complete. TextBounds supplies the box of the drawn glyphs, which can be smaller or
 * larger than the label's rect. Nothing is kept between calls.
 */
#include "app/ui/LayoutAudit.h"

#include "engine/core/GameObject.h"
#include "engine/host/ScreenFit.h"
#include "engine/host/ScriptTarget.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TextScale.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace app {
namespace {

// Layout units of rounding that do not count as a fault.
constexpr float kSlack = 1.0f;

// `object` is borrowed from the tree under audit, which must outlive the list. `bounds` is the
// glyph box clipped to the visible rect, while the screen and mask tests use the unclipped one.
struct PlacedText {
    const engine::GameObject* object;
    std::string text;
    engine::Rect bounds;
};

// A control, or a picture: an image that is no part of a control.
struct PlacedBox {
    const engine::GameObject* object;
    engine::Rect bounds;
};

// The boxes must share more than kSlack along both axes, so edges that touch or cross by rounding
// do not count. With `a` spanning 0 to 100, a `b` that starts at 99 fails (99 + 1 < 100 is false),
// while one that starts at 98 passes on that axis.
bool Overlap(const engine::Rect& a, const engine::Rect& b)
{
    return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
           b.y + kSlack < a.y + a.height;
}

// Here the slack works in favour of the inner box: it may stick out by kSlack on each side. A span
// of -1 to 101 still lies inside 0 to 100; -2 to 101 does not.
bool Inside(const engine::Rect& inner, const engine::Rect& outer)
{
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

engine::Rect Intersect(const engine::Rect& a, const engine::Rect& b)
{
    const float left = std::max(a.x, b.x);
    const float bottom = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float top = std::min(a.y + a.height, b.y + b.height);
    // Boxes that do not meet would give a negative size, so it is clamped to zero: spans 0 to 10
    // and 20 to 30 give left 20, right 10 and a width of 0.
    return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

bool IsInScrollView(const engine::GameObject& object)
{
    // The walk starts at the parent, so a scroll rect on the object itself does not count as
    // holding it.
    for (const engine::GameObject* at = object.Parent(); at != nullptr; at = at->Parent()) {
        if (at->GetComponent<engine::ScrollRect>() != nullptr) {
            return true;
        }
    }
    return false;
}

bool IsDescendantOf(const engine::GameObject& object, const engine::GameObject& ancestor)
{
    // The walk starts at the object itself, so each object counts as its own descendant. Check
    // relies on that: a label on the same object as a control is not reported as lying over it.
    for (const engine::GameObject* at = &object; at != nullptr; at = at->Parent()) {
        if (at == &ancestor) {
            return true;
        }
    }
    return false;
}

// A Selectable, or what takes the focus of its own (a text field, an ad).
bool IsControl(const engine::GameObject& object)
{
    return object.GetComponent<engine::Selectable>() != nullptr || object.GetComponent<engine::IFocusable>() != nullptr;
}

bool IsInControl(const engine::GameObject& object)
{
    // Starts at the object itself, so an image on the same object as the Selectable is taken as
    // its face too. Only a Selectable counts here, not an IFocusable.
    for (const engine::GameObject* at = &object; at != nullptr; at = at->Parent()) {
        if (at->GetComponent<engine::Selectable>() != nullptr) {
            return true;
        }
    }
    return false;
}

// A picture that shows: an image drawn in some colour, not the face of a
// control (the control's own bounds stand for it).
bool IsPicture(const engine::GameObject& object)
{
    const auto* image = object.GetComponent<engine::Image>();
    return image != nullptr && image->IsActiveAndEnabled() && image->GetColor().a > 0.0f && !IsInControl(object);
}

// Whether a picture and another box may share their place: the one holds
// the other (a panel behind its labels, a badge on a card), or lies wholly
// on it. Only a partial overlap hides part of one under the other.
bool AreNested(const PlacedBox& picture, const engine::GameObject& other, const engine::Rect& otherBounds)
{
    return IsDescendantOf(other, *picture.object) || IsDescendantOf(*picture.object, other) ||
           Inside(otherBounds, picture.bounds) || Inside(picture.bounds, otherBounds);
}

std::string Quote(const std::string& text)
{
    // Counted in bytes, not characters.
    constexpr std::size_t kShown = 40;
    if (text.size() <= kShown) {
        return "'" + text + "'";
    }
    // Cut before a continuation byte, so that the cut stays valid UTF-8.
    std::size_t cut = kShown;
    // If a two-byte character fills bytes 39 and 40, text[40] is its second half, so the cut steps
    // back to 39 and drops the character whole.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return "'" + text.substr(0, cut) + "...'";
}

void Collect(const engine::GameObject& object, std::vector<const engine::GameObject*>& out)
{
    // Returning here leaves out the whole subtree, not just this object.
    if (!object.ActiveInHierarchy() || object.IsDestroying()) {
        return;
    }
    // Parents go in before their children, and this order decides the order of the reported lines.
    out.push_back(&object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        Collect(*object.Child(i), out);
    }
}

}  // namespace

engine::Rect LayoutAudit::TextBounds(const engine::GameObject& labelObject)
{
    const auto* rect = dynamic_cast<const engine::RectTransform*>(&labelObject.GetTransform());
    const auto* label = labelObject.GetComponent<engine::TextLabel>();
    if (rect == nullptr) {
        return {};
    }
    const engine::Rect screen = rect->ScreenRect();
    if (label == nullptr) {
        return screen;
    }
    const engine::Rect local = rect->GetRect();
    // Starting from an inverted, infinite box lets the first glyph run set all four edges. With no
    // run at all, left stays above right, which the test after the loop takes as nothing drawn.
    float left = std::numeric_limits<float>::infinity();
    float bottom = left;
    float right = -left;
    float top = -left;
    for (const engine::TextLine& line : label->Layout().lines) {
        for (const engine::GlyphRun& run : line.runs) {
            const engine::Rect box = run.Bounds();
            left = std::min(left, box.x);
            bottom = std::min(bottom, box.y);
            right = std::max(right, box.x + box.width);
            top = std::max(top, box.y + box.height);
        }
    }
    // The size tests also guard the divisions below against a rect with no width or height.
    if (!(left <= right) || local.width <= 0.0f || local.height <= 0.0f) {
        return screen;
    }
    // Glyph boxes are in the rect's local units, so they are shifted and scaled per axis. With a
    // local rect from x = -50, 100 wide, shown at screen x = 200, 50 wide, sx is 0.5 and a glyph
    // edge at -40 lands at 200 + 10 * 0.5 = 205.
    const float sx = screen.width / local.width;
    const float sy = screen.height / local.height;
    return {screen.x + (left - local.x) * sx, screen.y + (bottom - local.y) * sy, (right - left) * sx,
            (top - bottom) * sy};
}

std::string LayoutAudit::NarrowScreenNote()
{
    if (engine::Screen::Width() >= kSmallestScreenWidth) {
        return {};
    }
    // By the sizes the header gives, a screen 180 pixels wide yields 36 * 180 / 1080 = 6.0 pixels,
    // and one of 240 exactly the 8 that are needed.
    return fmt::format(
        "the screen is {} x {} pixels, narrower than the {} the layout is made for: body text is {:.1f} "
        "pixels tall, and legible text needs 8",
        engine::Screen::Width(), engine::Screen::Height(), kSmallestScreenWidth,
        engine::TextScale::kBodySize * static_cast<float>(engine::Screen::Width()) /
            static_cast<float>(engine::ScreenFit::kDesignWidth));
}

// Runs over `root` and its active descendants, which must not change meanwhile, since the lists
// hold plain pointers. Lines come grouped: single texts first, then text pairs, control pairs,
// texts against controls and pictures, and last the pictures.
std::vector<std::string> LayoutAudit::Check(const engine::GameObject& root)
{
    std::vector<const engine::GameObject*> objects;
    Collect(root, objects);
    const engine::Rect screen{0.0f, 0.0f, static_cast<float>(engine::Screen::Width()),
                              static_cast<float>(engine::Screen::Height())};
    std::vector<std::string> problems;
    std::vector<PlacedText> texts;
    std::vector<PlacedBox> controls;
    std::vector<PlacedBox> pictures;
    for (const engine::GameObject* object : objects) {
        const engine::Visibility visibility = engine::ScriptTargets::VisibilityOf(*object);
        if (!visibility.isVisible || !visibility.hasRect) {
            continue;
        }
        // Control is tested first, so an object that is both goes into one list only. The label
        // test below still runs for it, since a control may carry text itself.
        if (IsControl(*object)) {
            controls.push_back({object, visibility.visibleRect});
        } else if (IsPicture(*object)) {
            pictures.push_back({object, visibility.visibleRect});
        }
        const auto* label = object->GetComponent<engine::TextLabel>();
        if (label == nullptr || label->Text().empty() || label->GetColor().a <= 0.0f) {
            continue;
        }
        const engine::TextLayout& layout = label->Layout();
        const std::string name = fmt::format("{} {}", object->Path(), Quote(label->Text()));
        if (layout.isOverflowing || layout.isTruncated || layout.hasBrokenWord) {
            problems.push_back(fmt::format(
                "{} does not fit its box ({:.0f} x {:.0f} needed, {:.0f} x {:.0f} there)", name, layout.size.x,
                layout.size.y, label->GetRectTransform().GetRect().width, label->GetRectTransform().GetRect().height));
        }
        // What a scroll view holds may lie beyond its viewport: scrolling
        // brings it into view.
        const engine::Rect bounds = TextBounds(*object);
        const bool isScrolled = IsInScrollView(*object);
        if (!isScrolled && !Inside(bounds, screen)) {
            problems.push_back(fmt::format("{} runs off the screen", name));
        }
        engine::Rect clip;
        // `clip` is only read when ClipRectFor returns true. A scrolled text skips this test as it
        // skips the screen test.
        if (!isScrolled && engine::RectMask::ClipRectFor(*object, clip) && !Inside(bounds, clip)) {
            problems.push_back(fmt::format("{} is cut by a mask", name));
        }
        // Clipped to what shows, so that text hidden by a viewport is not compared at its full
        // size with what lies outside.
        texts.push_back({object, label->Text(), Intersect(bounds, visibility.visibleRect)});
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Starting at i + 1 reports each pair once and never compares a text with itself.
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            if (Overlap(texts[i].bounds, texts[j].bounds)) {
                problems.push_back(fmt::format("{} {} overlaps {} {}", texts[i].object->Path(), Quote(texts[i].text),
                                               texts[j].object->Path(), Quote(texts[j].text)));
            }
        }
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const PlacedBox& a = controls[i];
            const PlacedBox& b = controls[j];
            // A control nested in another is meant to share its place, so only controls on
            // separate branches are compared.
            if (!IsDescendantOf(*a.object, *b.object) && !IsDescendantOf(*b.object, *a.object) &&
                Overlap(a.bounds, b.bounds)) {
                problems.push_back(fmt::format("control {} overlaps control {}", a.object->Path(), b.object->Path()));
            }
        }
    }
    for (const PlacedText& text : texts) {
        for (const PlacedBox& control : controls) {
            if (!IsDescendantOf(*text.object, *control.object) && Overlap(text.bounds, control.bounds)) {
                problems.push_back(fmt::format("{} {} lies over control {}", text.object->Path(), Quote(text.text),
                                               control.object->Path()));
            }
        }
        for (const PlacedBox& picture : pictures) {
            // The cheap box test comes first; the walks up the tree run only for pairs that do
            // overlap.
            if (Overlap(text.bounds, picture.bounds) && !AreNested(picture, *text.object, text.bounds)) {
                problems.push_back(fmt::format("{} {} overlaps image {}", text.object->Path(), Quote(text.text),
                                               picture.object->Path()));
            }
        }
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        for (std::size_t j = i + 1; j < pictures.size(); ++j) {
            if (Overlap(pictures[i].bounds, pictures[j].bounds) &&
                !AreNested(pictures[i], *pictures[j].object, pictures[j].bounds)) {
                problems.push_back(
                    fmt::format("image {} overlaps image {}", pictures[i].object->Path(), pictures[j].object->Path()));
            }
        }
        // Pictures meet controls here and texts in the loop above, so no pairing is reported
        // twice.
        for (const PlacedBox& control : controls) {
            if (Overlap(pictures[i].bounds, control.bounds) &&
                !AreNested(pictures[i], *control.object, control.bounds)) {
                problems.push_back(
                    fmt::format("image {} overlaps control {}", pictures[i].object->Path(), control.object->Path()));
            }
        }
    }
    return problems;
}

}  // namespace app
