/*
 * Opens a font's regular and bold files as backend faces when they are first needed, and measures
 * and rasterizes text through them. Each request goes through FaceFor, which picks the file and
 * may take the bold flag off the style, and then Open, which keeps the face for one backend
 * generation. One shared default font is created on demand.
 */
#include "engine/ui/Font.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/SceneRevision.h"
#include "engine/core/Transform.h"
#include "engine/ui/NullFontBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

std::shared_ptr<Font>& DefaultFont()
{
    static std::shared_ptr<Font> font;
    return font;
}

}  // namespace

int FontPixelSize(float size)
{
    // NaN and sizes beyond any screen end at the bounds.
    if (!(size >= 1.0f)) {
        return 1;
    }
    // Rounds to the nearest pixel, halves upwards: 12.5 becomes 13.
    return static_cast<int>(std::lround(std::min(size, static_cast<float>(kMaxFontPixelSize))));
}

std::shared_ptr<Font> Font::FromFile(std::string file, std::string boldFile)
{
    auto font = std::make_shared<Font>();
    font->_file = std::move(file);
    font->_boldFile = std::move(boldFile);
    return font;
}

FontFace& Font::Open(Face& slot, const std::string& file)
{
    const std::uint64_t generation = FontBackend::Generation();
    // A face belongs to the backend generation that opened it; after a change it is opened again.
    if (slot.face != nullptr && slot.generation == generation) {
        return *slot.face;
    }
    slot.generation = generation;
    std::string error;
    slot.face = FontBackend::Current().Open(file, error);
    if (slot.face == nullptr) {
        const std::string& owner = ResourcePath().empty() ? file : ResourcePath();
        Log::ErrorFormat("font {}: {} (file \"{}\"); text is measured with fixed advances", owner,
                         error.empty() ? std::string("cannot open the file") : error, file);
        slot.face = std::make_unique<NullFontFace>();
    }
    return *slot.face;
}

FontFace& Font::FaceFor(FontStyle& style)
{
    if (HasStyle(style, FontStyle::Bold) && !_boldFile.empty()) {
        // The bold file is already bold; leaving the flag on would ask the face to embolden it
        // again.
        style = WithoutStyle(style, FontStyle::Bold);
        return Open(_bold, _boldFile);
    }
    return Open(_regular, _file);
}

FontMetrics Font::Metrics(float size, FontStyle style)
{
    FontFace& face = FaceFor(style);
    return face.Metrics(FontPixelSize(size), style);
}

float Font::MeasureWidth(std::string_view utf8, float size, FontStyle style)
{
    FontFace& face = FaceFor(style);
    return face.MeasureWidth(utf8, FontPixelSize(size), style);
}

std::shared_ptr<Texture2D> Font::Rasterize(std::string_view utf8, float size, FontStyle style, std::string& error)
{
    FontFace& face = FaceFor(style);
    return face.Rasterize(utf8, FontPixelSize(size), style, error);
}

std::shared_ptr<Font> Font::Default()
{
    if (DefaultFont() == nullptr) {
        DefaultFont() = std::make_shared<Font>();
    }
    return DefaultFont();
}

void Font::SetDefault(std::shared_ptr<Font> font)
{
    // Text already laid out may have used the old default, hence the two invalidations below.
    DefaultFont() = std::move(font);
    SceneRevision::Bump();
    Transform::InvalidateAllBounds();
}

void Font::Fields(FieldVisitor& visitor)
{
    visitor.Field("file", _file);
    visitor.Field("boldFile", _boldFile);
    if (visitor.IsReading()) {
        // Files changed: reopen on next use.
        _regular = {};
        _bold = {};
    }
}

}  // namespace engine
