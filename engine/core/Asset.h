// Base of loadable, shared, read-mostly data: catalogue records, settings,
// textures, sprites, clips, fonts, templates. Assets are shared between
// their users (std::shared_ptr) and cached by Resources.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class FieldVisitor;

class Asset {
public:
    virtual ~Asset() = default;

    // The resource path it was loaded from ("ModsData/ModsContainer"), or
    // empty for an asset made in code.
    const std::string& ResourcePath() const { return _resourcePath; }
    void SetResourcePath(std::string path) { _resourcePath = std::move(path); }

    // Assets this one carries that may stand for it when a caller asks for
    // their kind: a picture file loads as a sprite and also answers a
    // request for its texture.
    virtual std::vector<std::shared_ptr<Asset>> Parts() const { return {}; }

    // Data assets declare their fields like components do.
    virtual void Fields(FieldVisitor& visitor);

private:
    std::string _resourcePath;
};

}  // namespace engine
