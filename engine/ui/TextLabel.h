// A label: UTF-8 text with a small rich-text subset (TextLabelMarkup.h),
// laid out in its rect with a font, size, alignment, wrapping, overflow
// mode and optional automatic sizing. The layout (TextLabelLayout.h) is
// rebuilt on demand when anything it depends on changed, including the
// rect; the renderer draws its glyph runs. Layout groups and fitters size
// it by its preferred sizes.
#pragma once

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElementSource.h"
#include "engine/ui/TextLabelLayout.h"

#include <memory>
#include <string>

namespace engine {

class TextLabel : public Graphic, public LayoutElementSource {
public:
    const std::string& Text() const { return _text; }
    // Setting the text it already has does nothing.
    void SetText(std::string text);

    // Its own font, or null to use Font::Default().
    const std::shared_ptr<Font>& GetFont() const { return _font; }
    void SetFont(std::shared_ptr<Font> font);
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);
    FontStyle GetFontStyle() const { return _fontStyle; }
    void SetFontStyle(FontStyle style);
    HorizontalAlignment GetHorizontalAlignment() const { return _horizontalAlignment; }
    void SetHorizontalAlignment(HorizontalAlignment alignment);
    VerticalAlignment GetVerticalAlignment() const { return _verticalAlignment; }
    void SetVerticalAlignment(VerticalAlignment alignment);
    bool IsWordWrapping() const { return _isWordWrapping; }
    void SetWordWrapping(bool value);
    TextOverflow Overflow() const { return _overflow; }
    void SetOverflow(TextOverflow overflow);
    bool IsRichText() const { return _isRichText; }
    void SetRichText(bool value);

    // Automatic sizing picks the largest whole size between the minimum and
    // the maximum (at the text scale) at which the text fits the rect
    // without breaking a word (the minimum when none does).
    bool IsAutoSizing() const { return _isAutoSizing; }
    void SetAutoSizing(bool value);
    float FontSizeMin() const { return _fontSizeMin; }
    float FontSizeMax() const { return _fontSizeMax; }
    void SetFontSizeRange(float minimum, float maximum);

    // The current layout, rebuilt first when out of date.
    const TextLayout& Layout() const;
    // Rebuilds the layout now.
    void ForceMeshUpdate();
    // Whether the label's sizes follow TextScale's factor (the default); off
    // for text drawn at sizes of its own, such as an ad network's views.
    bool FollowsTextScale() const { return _followsTextScale; }
    void SetFollowsTextScale(bool value);
    // Every size of the label is drawn at TextScale's factor (in a box of
    // fixed size, as far as the box allows: see FitScaledSize). After the
    // factor changed, this marks the label and its layout for a rebuild, so
    // that rects sized by its text refit (the layout alone rebuilds anyway).
    virtual void RefitToTextScale();
    // The size the layout used (the automatic size when sizing).
    float UsedFontSize() const { return Layout().fontSize; }
    bool IsTextOverflowing() const { return Layout().isOverflowing; }

    // The size `text` needs with this label's settings when wrapped at
    // `width` (no limit when infinite or not positive). With automatic
    // sizing and a finite height, at the size that fits width x height.
    Vector2 GetPreferredValues(std::string_view text, float width, float height) const;
    // What the label asks of a layout: its text unwrapped, and wrapped at
    // its width (by the vertical pass the width is final).
    float PreferredWidth() const override;
    float PreferredHeight() const override;

    // The colour a run is drawn with: its tag's colour, else the label's;
    // the label's alpha applies to both.
    Color RunColor(const GlyphRun& run) const;
    // The run's pixels for the renderer (TextureFormat::Alpha8, white),
    // one pixel per layout unit; null with `error` set on failure.
    std::shared_ptr<Texture2D> RasterizeRun(const GlyphRun& run, std::string& error) const;

    void Fields(FieldVisitor& visitor) override;

private:
    std::shared_ptr<Font> EffectiveFont() const;
    TextLayoutSettings Settings(Font& font, float fontSize) const;
    float FitFontSize(std::string_view text, Rect rect, Font& font) const;
    // `size` at the text scale, when the label follows it.
    float Scaled(float size) const;
    // A label in a box of fixed size grows with the text scale as far as its
    // box allows: the scaled size when the text fits at it, else the
    // largest whole size above the design size that fits, else the design
    // size. A label whose box follows its text (unbounded height) always
    // gets the scaled size.
    float FitScaledSize(std::string_view text, Rect rect, Font& font, float scaled) const;
    TextLayout Build(std::string_view text, Rect rect, Font& font) const;
    // Records a change to what the text looks like or how big it is.
    void Changed();

    std::string _text;
    std::shared_ptr<Font> _font;
    float _fontSize = 36.0f;
    FontStyle _fontStyle = FontStyle::Normal;
    HorizontalAlignment _horizontalAlignment = HorizontalAlignment::Left;
    VerticalAlignment _verticalAlignment = VerticalAlignment::Top;
    bool _isWordWrapping = true;
    TextOverflow _overflow = TextOverflow::Overflow;
    bool _isRichText = true;
    bool _isAutoSizing = false;
    bool _followsTextScale = true;
    float _fontSizeMin = 18.0f;
    float _fontSizeMax = 72.0f;

    // The layout and what it was built for.
    mutable TextLayout _layout;
    mutable bool _isLayoutDirty = true;
    mutable Rect _layoutRect;
    mutable std::uint64_t _layoutBackend = 0;
    mutable std::uint64_t _layoutScale = 0;
    mutable std::weak_ptr<Font> _layoutFont;
};

}  // namespace engine
