/*
 * Get finds an engine texture's upload by its address, then returns it as it is, rewrites its
 * pixels when only the revision changed, or creates it anew when it is missing or its size
 * differs. Prune and Clear take uploads out again. Entries hold raw SDL pointers, so whatever
 * removes or replaces one must destroy its SDL texture first.
 */
#include "engine/render/SdlTextureCache.h"

#include "engine/core/Log.h"
#include "engine/ui/Texture2D.h"

#include <SDL.h>

namespace engine {

SdlTextureCache::SdlTextureCache(SDL_Renderer* renderer) : _renderer(renderer) {}

SdlTextureCache::~SdlTextureCache()
{
    // SDL_DestroyRenderer frees the renderer's textures too, so this has to run while the SDL
    // renderer still exists.
    Clear();
}

SDL_Texture* SdlTextureCache::Get(const std::shared_ptr<Texture2D>& texture)
{
    if (texture == nullptr || texture->IsEmpty()) {
        return nullptr;
    }
    // The lookup inserts an empty entry on first use; a failed creation below erases it again.
    Entry& entry = _entries[texture.get()];
    // The same address may now hold a different texture: the weak handle
    // tells them apart.
    if (entry.texture != nullptr && entry.source.lock() != texture) {
        SDL_DestroyTexture(entry.texture);
        // A blank entry forces a new upload even if the two textures happen to share a revision
        // number.
        entry = Entry{};
    }
    if (entry.texture != nullptr && entry.revision == texture->Revision()) {
        return entry.texture;
    }
    if (entry.texture == nullptr || entry.width != texture->Width() || entry.height != texture->Height()) {
        if (entry.texture != nullptr) {
            SDL_DestroyTexture(entry.texture);
        }
        entry.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture->Width(),
                                          texture->Height());
        if (entry.texture == nullptr) {
            Log::ErrorFormat("cannot upload a {}x{} texture: {}", texture->Width(), texture->Height(), SDL_GetError());
            // This ends the life of `entry`, so nothing may touch it afterwards.
            _entries.erase(texture.get());
            return nullptr;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        entry.width = texture->Width();
        entry.height = texture->Height();
    }
    // The pitch is in bytes with no padding between rows: 200 pixels wide gives 800.
    SDL_UpdateTexture(entry.texture, nullptr, texture->RawData().data(), texture->Width() * 4);
    entry.source = texture;
    entry.revision = texture->Revision();
    return entry.texture;
}

void SdlTextureCache::Prune()
{
    std::erase_if(_entries, [](auto& item) {
        if (!item.second.source.expired()) {
            return false;
        }
        if (item.second.texture != nullptr) {
            SDL_DestroyTexture(item.second.texture);
        }
        return true;
    });
}

void SdlTextureCache::Clear()
{
    for (auto& [address, entry] : _entries) {
        if (entry.texture != nullptr) {
            SDL_DestroyTexture(entry.texture);
        }
    }
    _entries.clear();
}

}  // namespace engine
