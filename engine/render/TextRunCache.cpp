#include "engine/render/TextRunCache.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontBackend.h"
#include "engine/ui/TextLabel.h"

namespace engine {

const std::vector<std::shared_ptr<Texture2D>>& TextRunCache::RunsFor(const TextLabel& label)
{
    const TextLayout& layout = label.Layout();
    std::vector<RunKey> keys;
    for (const TextLine& line : layout.lines) {
        for (const GlyphRun& run : line.runs) {
            keys.push_back({run.text, run.style});
        }
    }
    const std::shared_ptr<Font> font = label.GetFont() != nullptr ? label.GetFont() : Font::Default();
    Entry& entry = _labels[label.Id()];
    const bool isCurrent = entry.keys == keys && entry.fontAddress == font.get() && !entry.font.expired() &&
                           entry.backend == FontBackend::Generation();
    if (isCurrent) {
        return entry.textures;
    }
    // Runs that kept their text and style keep their textures.
    std::vector<std::shared_ptr<Texture2D>> textures(keys.size());
    const bool isSameFont =
        entry.fontAddress == font.get() && !entry.font.expired() && entry.backend == FontBackend::Generation();
    std::size_t index = 0;
    for (const TextLine& line : layout.lines) {
        for (const GlyphRun& run : line.runs) {
            if (isSameFont) {
                for (std::size_t old = 0; old < entry.keys.size(); ++old) {
                    if (entry.keys[old] == keys[index] && entry.textures[old] != nullptr) {
                        textures[index] = entry.textures[old];
                        break;
                    }
                }
            }
            if (textures[index] == nullptr && !run.text.empty()) {
                std::string error;
                textures[index] = label.RasterizeRun(run, error);
                ++_rasterizeCount;
                if (textures[index] == nullptr) {
                    Log::ErrorFormat("cannot draw the text of '{}': {}", label.GetGameObject().Path(), error);
                }
            }
            ++index;
        }
    }
    entry.keys = std::move(keys);
    entry.font = font;
    entry.fontAddress = font.get();
    entry.backend = FontBackend::Generation();
    entry.textures = std::move(textures);
    return entry.textures;
}

void TextRunCache::Prune()
{
    std::erase_if(_labels, [](const auto& item) { return ObjectRegistry::Find(item.first) == nullptr; });
}

}  // namespace engine
