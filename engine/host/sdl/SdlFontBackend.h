// The font backend backed by SDL2_ttf: FreeType metrics with HarfBuzz
// shaping, and runs rasterized as alpha coverage.
#pragma once

#include "engine/ui/FontBackend.h"

#include <memory>

namespace engine {

class SdlFontBackend final : public FontBackend {
public:
    SdlFontBackend();
    ~SdlFontBackend() override;
    SdlFontBackend(const SdlFontBackend&) = delete;
    SdlFontBackend& operator=(const SdlFontBackend&) = delete;

    std::unique_ptr<FontFace> Open(const std::filesystem::path& file, std::string& error) override;

    // The library handle, shared with the faces so that it outlives them.
    class Library;

private:
    std::shared_ptr<Library> _library;
};

}  // namespace engine
