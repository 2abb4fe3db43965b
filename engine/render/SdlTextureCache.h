// The SDL textures of the engine's in-memory textures, uploaded on first use
// and again when a texture's revision changes, and dropped once the engine
// texture is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Texture2D;

class SdlTextureCache {
public:
    explicit SdlTextureCache(SDL_Renderer* renderer);
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // The uploaded texture, or null when it is empty or cannot be uploaded.
    SDL_Texture* Get(const std::shared_ptr<Texture2D>& texture);
    // Frees the uploads of engine textures that no longer exist.
    void Prune();
    void Clear();
    std::size_t Size() const { return _entries.size(); }

private:
    struct Entry {
        std::weak_ptr<Texture2D> source;
        std::uint64_t revision = 0;
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    SDL_Renderer* _renderer;
    std::unordered_map<const Texture2D*, Entry> _entries;
};

}  // namespace engine
