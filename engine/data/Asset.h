// Base of loadable, shared, read-mostly data: catalogue records, settings,
// textures, sprites, clips, fonts, templates. Assets are shared between
// their users (std::shared_ptr) and cached by Resources.
#pragma once

#include <string>

namespace engine {

class FieldVisitor;

class Asset {
public:
    virtual ~Asset() = default;

    // The resource path it was loaded from ("ModsData/ModsContainer"), or
    // empty for an asset made in code.
    const std::string& ResourcePath() const { return _resourcePath; }
    void SetResourcePath(std::string path) { _resourcePath = std::move(path); }

    // Data assets declare their fields like components do.
    virtual void Fields(FieldVisitor& visitor);

    const std::string& TypeName() const;

private:
    std::string _resourcePath;
};

}  // namespace engine
