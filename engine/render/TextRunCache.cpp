/*
 * RunsFor returns a label's textures, one slot per glyph run in layout order, and rasterizes just
 * the runs it cannot reuse. Each path that rebuilds or removes an entry also adjusts `_bytes`, the
 * total that EndFrame holds against the budget. EndFrame also advances the frame number, so it
 * belongs after the frame's last RunsFor. A returned reference points into the entry and lasts
 * until that entry is removed.
 */
#include "engine/render/TextRunCache.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontBackend.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Texture2D.h"

#include <algorithm>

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
    entry.lastUse = _frame;
    // The address alone is not enough, since a new font may be allocated where a destroyed one
    // was; the expired weak handle shows that.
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
                    // The search goes by content, not position, so a run keeps its texture when
                    // others are inserted before it.
                    if (entry.keys[old] == keys[index] && entry.textures[old] != nullptr) {
                        textures[index] = entry.textures[old];
                        break;
                    }
                }
            }
            // An empty run keeps a null slot, as does one that fails, so slots stay aligned with
            // the layout's runs.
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
    // The entry is overwritten only now because the loop above still reads its old keys and
    // textures.
    entry.keys = std::move(keys);
    entry.font = font;
    entry.fontAddress = font.get();
    entry.backend = FontBackend::Generation();
    entry.textures = std::move(textures);
    // The old size comes off before the new one is added; a 100x20 texture counts as 8000 bytes.
    _bytes -= entry.bytes;
    entry.bytes = 0;
    for (const auto& texture : entry.textures) {
        if (texture != nullptr) {
            entry.bytes += static_cast<std::size_t>(texture->Width()) * static_cast<std::size_t>(texture->Height()) * 4;
        }
    }
    _bytes += entry.bytes;
    return entry.textures;
}

void TextRunCache::Prune()
{
    std::erase_if(_labels, [this](const auto& item) {
        if (ObjectRegistry::Find(item.first) != nullptr) {
            return false;
        }
        _bytes -= item.second.bytes;
        return true;
    });
}

void TextRunCache::EndFrame()
{
    if (_bytes > _budget) {
        std::vector<std::pair<std::uint64_t, ObjectId>> byAge;
        byAge.reserve(_labels.size());
        for (const auto& [id, entry] : _labels) {
            // Labels used this frame are never evicted, even if they alone exceed the budget.
            if (entry.lastUse != _frame) {
                byAge.emplace_back(entry.lastUse, id);
            }
        }
        std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Least recently used entries go first, and just enough of them: with 120 bytes held and a
        // budget of 100, dropping a 30-byte entry ends the loop at 90.
        for (const auto& [lastUse, id] : byAge) {
            if (_bytes <= _budget) {
                break;
            }
            const auto found = _labels.find(id);
            _bytes -= found->second.bytes;
            _labels.erase(found);
        }
    }
    ++_frame;
}

}  // namespace engine
