#include "engine/host/sdl/SdlFontBackend.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

namespace engine {

// SDL_ttf counts TTF_Init calls; each library handle holds one of them, and
// every face keeps the handle alive, so no font is closed after the
// library has shut down.
class SdlFontBackend::Library {
public:
    Library() : _isInitialised(TTF_Init() == 0) {}
    ~Library()
    {
        if (_isInitialised) {
            TTF_Quit();
        }
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    bool IsInitialised() const { return _isInitialised; }

private:
    bool _isInitialised;
};

namespace {

// The font library opens files without close-on-exec, and each size of a
// face keeps its file open: opened here instead, so that no font file
// reaches a program the app starts.
TTF_Font* OpenFontFile(const std::string& file, int size)
{
    std::FILE* stream = std::fopen(file.c_str(), "rbe");
    if (stream == nullptr) {
        SDL_SetError("%s: %s", file.c_str(), std::strerror(errno));
        return nullptr;
    }
    SDL_RWops* source = SDL_RWFromFP(stream, SDL_TRUE);
    if (source == nullptr) {
        std::fclose(stream);
        return nullptr;
    }
    // The font owns its source from here, also when it fails to open.
    return TTF_OpenFontRW(source, 1, size);
}

// SDL_ttf fixes the size (and caches glyphs per style) on each opened
// font, so the face keeps one TTF_Font per size and style it was asked for:
// at most kMaxOpenFonts of them, closing the least recently used one when a
// new size comes (markup may ask for any number of sizes).
class SdlFontFace final : public FontFace {
public:
    SdlFontFace(std::shared_ptr<SdlFontBackend::Library> library, std::string file)
        : _library(std::move(library)), _file(std::move(file))
    {
    }
    ~SdlFontFace() override
    {
        for (auto& [key, entry] : _fonts) {
            if (entry.font != nullptr) {
                TTF_CloseFont(entry.font);
            }
        }
    }

    static constexpr std::size_t kMaxOpenFonts = 32;
    SdlFontFace(const SdlFontFace&) = delete;
    SdlFontFace& operator=(const SdlFontFace&) = delete;

    TTF_Font* FontAt(int size, FontStyle style)
    {
        size = std::max(size, 1);
        const auto key = std::pair{size, style};
        ++_useCount;
        if (auto found = _fonts.find(key); found != _fonts.end()) {
            found->second.lastUse = _useCount;
            return found->second.font;
        }
        if (_fonts.size() >= kMaxOpenFonts) {
            auto oldest = std::min_element(_fonts.begin(), _fonts.end(), [](const auto& a, const auto& b) {
                return a.second.lastUse < b.second.lastUse;
            });
            if (oldest->second.font != nullptr) {
                TTF_CloseFont(oldest->second.font);
            }
            _fonts.erase(oldest);
        }
        TTF_Font* font = OpenFontFile(_file, size);
        if (font != nullptr) {
            int flags = TTF_STYLE_NORMAL;
            flags |= HasStyle(style, FontStyle::Bold) ? TTF_STYLE_BOLD : 0;
            flags |= HasStyle(style, FontStyle::Italic) ? TTF_STYLE_ITALIC : 0;
            TTF_SetFontStyle(font, flags);
        }
        _fonts.emplace(key, Entry{font, _useCount});
        return font;
    }

    FontMetrics Metrics(int size, FontStyle style) override
    {
        TTF_Font* font = FontAt(size, style);
        if (font == nullptr) {
            return {};
        }
        return {static_cast<float>(TTF_FontAscent(font)), static_cast<float>(-TTF_FontDescent(font)),
                static_cast<float>(TTF_FontLineSkip(font))};
    }

    float MeasureWidth(std::string_view utf8, int size, FontStyle style) override
    {
        TTF_Font* font = FontAt(size, style);
        if (font == nullptr || utf8.empty()) {
            return 0.0f;
        }
        const std::string text(utf8);
        int width = 0;
        int height = 0;
        if (TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) {
            return 0.0f;
        }
        return static_cast<float>(width);
    }

    std::shared_ptr<Texture2D> Rasterize(std::string_view utf8, int size, FontStyle style, std::string& error) override
    {
        TTF_Font* font = FontAt(size, style);
        if (font == nullptr) {
            error = std::string("cannot open the font at size ") + std::to_string(size) + ": " + TTF_GetError();
            return nullptr;
        }
        if (utf8.empty()) {
            return std::make_shared<Texture2D>(0, TTF_FontHeight(font), TextureFormat::Alpha8);
        }
        const std::string text(utf8);
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (rendered == nullptr) {
            error = std::string("cannot render the text: ") + TTF_GetError();
            return nullptr;
        }
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (converted == nullptr) {
            error = std::string("cannot convert the rendered text: ") + SDL_GetError();
            return nullptr;
        }
        const std::size_t rowBytes = static_cast<std::size_t>(converted->w) * 4;
        std::vector<std::uint8_t> rgba(rowBytes * static_cast<std::size_t>(converted->h));
        SDL_LockSurface(converted);
        const auto* source = static_cast<const std::uint8_t*>(converted->pixels);
        for (int row = 0; row < converted->h; ++row) {
            std::memcpy(rgba.data() + static_cast<std::size_t>(row) * rowBytes,
                        source + static_cast<std::size_t>(row) * static_cast<std::size_t>(converted->pitch), rowBytes);
        }
        SDL_UnlockSurface(converted);
        const int width = converted->w;
        const int height = converted->h;
        SDL_FreeSurface(converted);
        return Texture2D::FromRawData(width, height, TextureFormat::Alpha8, rgba);
    }

private:
    std::shared_ptr<SdlFontBackend::Library> _library;
    std::string _file;
    struct Entry {
        TTF_Font* font = nullptr;
        std::uint64_t lastUse = 0;
    };
    std::map<std::pair<int, FontStyle>, Entry> _fonts;
    std::uint64_t _useCount = 0;
};

}  // namespace

SdlFontBackend::SdlFontBackend() : _library(std::make_shared<Library>()) {}

SdlFontBackend::~SdlFontBackend() = default;

std::unique_ptr<FontFace> SdlFontBackend::Open(const std::filesystem::path& file, std::string& error)
{
    if (!_library->IsInitialised()) {
        error = std::string("the font library could not start: ") + TTF_GetError();
        return nullptr;
    }
    // Open once to learn whether the file is a usable font at all.
    TTF_Font* probe = OpenFontFile(file.string(), 16);
    if (probe == nullptr) {
        error = std::string("cannot open the font: ") + TTF_GetError();
        return nullptr;
    }
    TTF_CloseFont(probe);
    return std::make_unique<SdlFontFace>(_library, file.string());
}

}  // namespace engine
