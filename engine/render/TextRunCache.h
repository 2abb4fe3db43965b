// Rasterized text for the renderer: each label's glyph runs as textures,
// kept until the run's text, size, style or font changes, so an unchanged
// label costs nothing to draw again. Colour is not part of the key: runs
// are white coverage and take their colour when drawn. Free of any
// graphics library.
//
// The cache has a memory budget: at the end of a frame (EndFrame) the
// labels used longest ago give back their textures until the total fits,
// though never those drawn in the frame that ends. A label rasterizes again
// when it is next drawn.
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/TextLabelMarkup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Font;
class Texture2D;
class TextLabel;
struct TextLayout;

class TextRunCache {
public:
    // One texture per run of the label's current layout, line by line, run
    // by run (null for a run that could not be rasterized; the error is
    // logged once).
    const std::vector<std::shared_ptr<Texture2D>>& RunsFor(const TextLabel& label);

    // Forgets labels that no longer exist.
    void Prune();
    void Clear()
    {
        _labels.clear();
        _bytes = 0;
    }
    // Evicts what is over budget, then starts a new frame.
    void EndFrame();

    // Bytes of run textures held, and the most to hold past a frame.
    std::size_t Bytes() const { return _bytes; }
    std::size_t Budget() const { return _budget; }
    void SetBudget(std::size_t bytes) { _budget = bytes; }
    std::size_t LabelCount() const { return _labels.size(); }
    static constexpr std::size_t kDefaultBudget = std::size_t{24} << 20;

    // Rasterizations done since construction (tests, benchmarks).
    std::uint64_t RasterizeCount() const { return _rasterizeCount; }

private:
    struct RunKey {
        std::string text;
        TextStyle style;
        bool operator==(const RunKey&) const = default;
    };
    struct Entry {
        std::vector<RunKey> keys;
        std::weak_ptr<Font> font;
        const Font* fontAddress = nullptr;
        std::uint64_t backend = 0;
        std::vector<std::shared_ptr<Texture2D>> textures;
        std::size_t bytes = 0;
        std::uint64_t lastUse = 0;
    };

    std::unordered_map<ObjectId, Entry> _labels;
    std::uint64_t _rasterizeCount = 0;
    std::uint64_t _frame = 1;
    std::size_t _bytes = 0;
    std::size_t _budget = kDefaultBudget;
};

}  // namespace engine
