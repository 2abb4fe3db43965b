/*
 * Lays out a label's text and picks the font size for it. Setters only mark the label dirty;
 * `Layout` builds on demand and keeps the result until a setting, the rect, the font, the font
 * backend or a followed text scale changes. `Build` chooses the size, searching for one when auto
 * sizing or when a raised text scale may not fit. The preferred sizes go through the same `Build`
 * with unbounded sides, so measuring follows the same rules as drawing.
 */
#include "engine/ui/TextLabel.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextScale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Slack for rounding: text 100.005 wide still fits a rect of 100.
constexpr float kFitTolerance = 0.01f;
// Sizes beyond any screen; they also keep the size search in int range.
constexpr float kMaxFontSize = static_cast<float>(kMaxFontPixelSize);

template <class T>
bool Assign(T& field, T value)
{
    // An unchanged value costs no new layout. Fonts are compared by pointer, not by content.
    if (field == value) {
        return false;
    }
    field = std::move(value);
    return true;
}

}  // namespace

void TextLabel::Changed()
{
    _isLayoutDirty = true;
    SetDirty();
    if (auto* rect = RectTransform::Cast(&GetTransform())) {
        // The label may want a different size after the change, so its rect is queued for layout
        // as well.
        LayoutRebuilder::MarkDirty(*rect);
    }
}

void TextLabel::SetText(std::string text)
{
    if (Assign(_text, std::move(text))) {
        Changed();
    }
}

void TextLabel::SetFont(std::shared_ptr<Font> font)
{
    if (Assign(_font, std::move(font))) {
        Changed();
    }
}

void TextLabel::SetFontSize(float size)
{
    if (Assign(_fontSize, std::clamp(size, 1.0f, kMaxFontSize))) {
        Changed();
    }
}

void TextLabel::SetFontStyle(FontStyle style)
{
    if (Assign(_fontStyle, style)) {
        Changed();
    }
}

void TextLabel::SetHorizontalAlignment(HorizontalAlignment alignment)
{
    if (Assign(_horizontalAlignment, alignment)) {
        Changed();
    }
}

void TextLabel::SetVerticalAlignment(VerticalAlignment alignment)
{
    if (Assign(_verticalAlignment, alignment)) {
        Changed();
    }
}

void TextLabel::SetWordWrapping(bool value)
{
    if (Assign(_isWordWrapping, value)) {
        Changed();
    }
}

void TextLabel::SetOverflow(TextOverflow overflow)
{
    if (Assign(_overflow, overflow)) {
        Changed();
    }
}

void TextLabel::SetRichText(bool value)
{
    if (Assign(_isRichText, value)) {
        Changed();
    }
}

void TextLabel::SetAutoSizing(bool value)
{
    if (Assign(_isAutoSizing, value)) {
        Changed();
    }
}

void TextLabel::SetFontSizeRange(float minimum, float maximum)
{
    minimum = std::clamp(minimum, 1.0f, kMaxFontSize);
    // Held against the new minimum, so a range of 40 to 20 becomes 40 to 40.
    maximum = std::clamp(maximum, minimum, kMaxFontSize);
    const bool isMinChanged = Assign(_fontSizeMin, minimum);
    // The assignment stands first because after the `||` it would be skipped whenever the minimum
    // had changed.
    if (Assign(_fontSizeMax, maximum) || isMinChanged) {
        Changed();
    }
}

std::shared_ptr<Font> TextLabel::EffectiveFont() const
{
    return _font != nullptr ? _font : Font::Default();
}

TextLayoutSettings TextLabel::Settings(Font& font, float fontSize) const
{
    TextLayoutSettings settings;
    settings.font = &font;
    settings.fontSize = fontSize;
    settings.fontStyle = _fontStyle;
    settings.horizontalAlignment = _horizontalAlignment;
    settings.verticalAlignment = _verticalAlignment;
    settings.isWordWrapping = _isWordWrapping;
    settings.overflow = _overflow;
    settings.isRichText = _isRichText;
    // A design size of 20 laid out at 30 gives 1.5. The lower limit of 1 on the design size keeps
    // the divisor above zero.
    settings.tagSizeScale = fontSize / _fontSize;
    return settings;
}

float TextLabel::FitFontSize(std::string_view text, Rect rect, Font& font) const
{
    // Fitting gets no easier as the size grows, so a binary search over
    // whole sizes finds the largest that fits.
    auto fits = [&](int size) {
        TextLayoutSettings settings = Settings(font, static_cast<float>(size));
        // Trials use this mode whatever the label's own is, so that the whole text is measured.
        settings.overflow = TextOverflow::Overflow;
        const TextLayout trial = BuildTextLayout(text, settings, rect);
        return !trial.hasBrokenWord && trial.size.x <= rect.width + kFitTolerance &&
               trial.size.y <= rect.height + kFitTolerance;
    };
    // The text scale raises the largest size only: text that does not fit
    // at a larger size still gets down to the design's smallest.
    int low = static_cast<int>(std::ceil(_fontSizeMin));
    // Rounding can cross the ends: 10.2 to 10.8 gives 11 and 10, so the upper end is raised to 11.
    int high = std::max(low, static_cast<int>(std::floor(std::min(Scaled(_fontSizeMax), kMaxFontSize))));
    // The search relies on `low` fitting, so the smallest size is tested first, and returned even
    // though the text is too big for it.
    if (!fits(low)) {
        return static_cast<float>(low);
    }
    while (low < high) {
        // Rounded up so that the range shrinks every time: with 12 and 13 left it tries 13, where
        // rounding down would try 12 forever.
        const int middle = (low + high + 1) / 2;
        if (fits(middle)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return static_cast<float>(low);
}

// Serves labels without auto sizing that the text scale enlarges. With a design size of 20 and 30
// wanted, it tries 30 first and then searches the whole sizes from 20 to 30.
float TextLabel::FitScaledSize(std::string_view text, Rect rect, Font& font, float scaled) const
{
    auto fits = [&](float size) {
        TextLayoutSettings settings = Settings(font, size);
        settings.overflow = TextOverflow::Overflow;
        const TextLayout trial = BuildTextLayout(text, settings, rect);
        return !trial.hasBrokenWord && trial.size.x <= rect.width + kFitTolerance &&
               trial.size.y <= rect.height + kFitTolerance;
    };
    if (fits(scaled)) {
        return scaled;
    }
    // The largest whole size between the two that fits; the design size
    // when none does (the label then looks as it does at 100 %).
    int low = static_cast<int>(std::ceil(_fontSize));
    int high = static_cast<int>(std::floor(scaled));
    // A range such as 20.2 to 20.8 holds no whole size and falls back to 20.2.
    if (low > high || !fits(static_cast<float>(low))) {
        return _fontSize;
    }
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (fits(static_cast<float>(middle))) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return static_cast<float>(low);
}

TextLayout TextLabel::Build(std::string_view text, Rect rect, Font& font) const
{
    float size = std::min(Scaled(_fontSize), kMaxFontSize);
    // An infinite side means there is nothing to fit into: the size is then the largest one when
    // auto sizing, else the full scaled size, and a preferred size asks for that much room.
    const bool isBounded = std::isfinite(rect.height) && std::isfinite(rect.width) && rect.width > 0.0f;
    if (_isAutoSizing) {
        size = isBounded ? FitFontSize(text, rect, font) : std::min(Scaled(_fontSizeMax), kMaxFontSize);
    } else if (size > _fontSize && isBounded && rect.height > 0.0f) {
        size = FitScaledSize(text, rect, font, size);
    }
    return BuildTextLayout(text, Settings(font, size), rect);
}

const TextLayout& TextLabel::Layout() const
{
    const Rect rect = GetRectTransform().GetRect();
    const std::shared_ptr<Font> font = EffectiveFont();
    // The generation counters catch changes that reach no setter. The font is remembered weakly,
    // so the cache keeps none alive, and an expired one differs from the font in use.
    if (_isLayoutDirty || rect != _layoutRect || _layoutBackend != FontBackend::Generation() ||
        (_followsTextScale && _layoutScale != TextScale::Generation()) || _layoutFont.lock() != font) {
        _layout = Build(_text, rect, *font);
        _layoutRect = rect;
        _layoutBackend = FontBackend::Generation();
        _layoutScale = TextScale::Generation();
        _layoutFont = font;
        _isLayoutDirty = false;
    }
    return _layout;
}

void TextLabel::SetFollowsTextScale(bool value)
{
    if (Assign(_followsTextScale, value)) {
        Changed();
    }
}

float TextLabel::Scaled(float size) const
{
    return _followsTextScale ? TextScale::Apply(size) : size;
}

void TextLabel::RefitToTextScale()
{
    // `Layout` would notice a new scale by itself; `Changed` also queues the rect, whose wanted
    // size may now differ.
    Changed();
}

void TextLabel::ForceMeshUpdate()
{
    _isLayoutDirty = true;
    Layout();
}

Vector2 TextLabel::GetPreferredValues(std::string_view text, float width, float height) const
{
    // A size that is not a positive number leaves that side unbounded.
    auto bound = [](float size) {
        return std::isfinite(size) && size > 0.0f ? size : std::numeric_limits<float>::infinity();
    };
    const float layoutWidth = bound(width);
    const float layoutHeight = bound(height);
    const std::shared_ptr<Font> font = EffectiveFont();
    // Built apart from the kept layout, so measuring leaves the drawn text alone but costs a full
    // build per call.
    return Build(text, {0.0f, 0.0f, layoutWidth, layoutHeight}, *font).size;
}

float TextLabel::PreferredWidth() const
{
    constexpr float kUnbounded = std::numeric_limits<float>::infinity();
    return GetPreferredValues(_text, kUnbounded, kUnbounded).x;
}

float TextLabel::PreferredHeight() const
{
    // Uses the current rect width, so that has to be settled first; a width of zero counts as
    // unbounded.
    const float width = GetRectTransform().GetRect().width;
    return GetPreferredValues(_text, width, std::numeric_limits<float>::infinity()).y;
}

Color TextLabel::RunColor(const GlyphRun& run) const
{
    const Color label = GetColor();
    if (!run.style.color) {
        return label;
    }
    Color color = *run.style.color;
    // A run's own colour replaces the label's, but the alphas multiply, so fading the label fades
    // the run too: 0.5 times 0.5 gives 0.25.
    color.a *= label.a;
    return color;
}

std::shared_ptr<Texture2D> TextLabel::RasterizeRun(const GlyphRun& run, std::string& error) const
{
    return EffectiveFont()->Rasterize(run.text, run.style.size, run.style.fontStyle, error);
}

void TextLabel::Fields(FieldVisitor& visitor)
{
    Graphic::Fields(visitor);
    visitor.Field("text", _text);
    visitor.Field("font", _font);
    visitor.Field("fontSize", _fontSize, 0.0f, kMaxFontSize);
    visitor.Field("fontStyle", _fontStyle);
    visitor.Field("horizontalAlignment", _horizontalAlignment);
    visitor.Field("verticalAlignment", _verticalAlignment);
    visitor.Field("wordWrap", _isWordWrapping);
    visitor.Field("overflow", _overflow);
    visitor.Field("richText", _isRichText);
    visitor.Field("autoSize", _isAutoSizing);
    visitor.Field("followsTextScale", _followsTextScale);
    visitor.Field("fontSizeMin", _fontSizeMin, 0.0f, kMaxFontSize);
    visitor.Field("fontSizeMax", _fontSizeMax, 0.0f, kMaxFontSize);
    if (visitor.IsReading()) {
        // The visitor writes past the setters, so their lower limits are applied here. The minimum
        // is settled before the maximum, which is raised to it if smaller.
        _fontSize = std::max(_fontSize, 1.0f);
        _fontSizeMin = std::max(_fontSizeMin, 1.0f);
        _fontSizeMax = std::max(_fontSizeMax, _fontSizeMin);
        _isLayoutDirty = true;
        SetDirty();
    }
}

}  // namespace engine
