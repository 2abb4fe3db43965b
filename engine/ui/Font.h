// A font asset: a TrueType file (and optionally a separate bold file)
// opened through the installed font backend. Loadable as a data asset,
// e.g. Fonts/Regular.font.json:
//     {"type": "Font", "file": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
//      "boldFile": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}
// A font that cannot be opened logs one error naming its file and then
// measures with the fixed-advance stand-in, so text still lays out.
#pragma once

#include "engine/core/Asset.h"
#include "engine/ui/FontBackend.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Font : public Asset {
public:
    Font() = default;
    // A font made in code from files on disk (a system path setting).
    static std::shared_ptr<Font> FromFile(std::string file, std::string boldFile = {});

    const std::string& File() const { return _file; }
    const std::string& BoldFile() const { return _boldFile; }

    // Sizes are whole units: fractional sizes are rounded.
    FontMetrics Metrics(float size, FontStyle style);
    float MeasureWidth(std::string_view utf8, float size, FontStyle style);
    std::shared_ptr<Texture2D> Rasterize(std::string_view utf8, float size, FontStyle style, std::string& error);

    // The font labels use when they have none of their own. Unset, it is a
    // font without a file, which only the stand-in backend can measure.
    static std::shared_ptr<Font> Default();
    static void SetDefault(std::shared_ptr<Font> font);

    void Fields(FieldVisitor& visitor) override;

private:
    struct Face {
        std::unique_ptr<FontFace> face;
        std::uint64_t generation = 0;
    };

    // The face that draws `style`, and the style left for it to synthesise.
    FontFace& FaceFor(FontStyle& style);
    FontFace& Open(Face& slot, const std::string& file);

    std::string _file;
    std::string _boldFile;
    Face _regular;
    Face _bold;
};

// The largest size a backend is asked for; larger sizes draw at this one.
inline constexpr int kMaxFontPixelSize = 1000;

// The size a backend is asked for: rounded, between 1 and kMaxFontPixelSize.
int FontPixelSize(float size);

}  // namespace engine
