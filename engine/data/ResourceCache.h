// The resources folder and everything loaded from it: templates (JSON object
// trees, kept detached and owned here) and assets (data assets from JSON,
// and whatever the registered per-extension loaders produce), cached so that
// a second load returns the same object.
//
// Resource paths are relative to the root folder, use "/" and have no
// extension ("Prefabs/UI/ModButton" names Prefabs/UI/ModButton.json). A path
// that could leave the folder ("..", absolute, backslashes, or a link that
// leads outside) is refused with an error; nothing outside the root is read.
//
// One cache is current at a time: the one constructed last and still alive,
// as with Runtime; caches may be destroyed in any order (CurrentStack.h). The host makes one at start-up; tests make
// their own on a temporary folder. Component code reaches it through the `Resources` facade. Main thread only.
#pragma once

#include "engine/core/Asset.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;

// Which assets a caller wants: true for an acceptable one.
using AssetFilter = bool (*)(const Asset* asset);

// Makes an asset from a file; returns null and sets `error` (a reason, without
// the file name) when it cannot.
using AssetLoader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, std::string& error)>;

class ResourceCache {
public:
    explicit ResourceCache(std::filesystem::path root = "content/Resources");
    ~ResourceCache();
    ResourceCache(const ResourceCache&) = delete;
    ResourceCache& operator=(const ResourceCache&) = delete;

    // The cache constructed last and still alive, or null.
    static ResourceCache* Current();

    const std::filesystem::path& Root() const { return _root; }
    // Points the cache at another folder, forgetting everything loaded.
    void SetRoot(std::filesystem::path root);
    // Forgets everything loaded (template trees are destroyed).
    void Clear();

    // A template's detached root, owned by the cache; null (with the errors
    // logged) when it is missing or has errors.
    GameObject* LoadTemplate(std::string_view path);
    // Every template directly in `folder` ("" for the root), in file name
    // order (byte order of the names). Files that fail are logged and left
    // out; data assets in the folder are skipped.
    std::vector<GameObject*> LoadTemplates(std::string_view folder);
    // An asset of the wanted kind at `path`, or null with one error logged.
    std::shared_ptr<Asset> LoadAsset(std::string_view path, AssetFilter accepts, std::string_view typeName);
    // Every asset of the wanted kind directly in `folder`, in file name order.
    std::vector<std::shared_ptr<Asset>> LoadAssets(std::string_view folder, AssetFilter accepts);

    // The same lookups without logging a missing resource: `error` is set to
    // a reason for the caller to report in its own context. A template
    // wanted as a reference may be one that is still loading (a template
    // whose field points at a template that includes it); an instance of a
    // template that is still loading is a cycle and fails.
    enum class TemplateUse { Instance, Reference };
    GameObject* FindTemplate(std::string_view path, TemplateUse use, std::string& error);
    std::shared_ptr<Asset> FindAsset(std::string_view path, AssetFilter accepts, std::string_view typeName,
                                     std::string& error);

    // The resource path of a cached template root ("Prefabs/UI/Button").
    std::optional<std::string> TemplatePathOf(const GameObject& root) const;

    // An error when `path` is not a valid resource path, empty when it is.
    // Folders may be "" (the root itself).
    static std::string CheckPath(std::string_view path, bool isFolder = false);
    // "<root>/<relative file>", for messages.
    std::string Label(std::string_view relativeFile) const;
    // The file (relative to the root) for a resource path with one of the
    // extensions, in the given order; null with `error` set when none exists.
    std::optional<std::string> ResolveFile(std::string_view path, const std::vector<std::string>& extensions,
                                           std::string& error) const;

    // Loaders by file extension ("png", ".wav" - case-insensitive), shared by
    // every cache. "json" is reserved for data assets and templates.
    static void RegisterLoader(std::string extension, AssetLoader loader);
    static void ClearLoaders();

private:
    struct TemplateEntry {
        std::unique_ptr<GameObject> root;  // null when it failed to load
    };

    // How a lookup went, so that each failure is logged exactly once: the
    // errors of a broken file when it is first loaded, one line otherwise.
    struct Lookup {
        std::string error;
        bool isLogged = false;     // the file's own errors were logged just now
        bool isNotFound = false;   // no such file
        bool isOtherKind = false;  // a data asset wanted as a template, or the reverse
    };

    GameObject* FindTemplate(std::string_view path, TemplateUse use, Lookup& lookup);
    GameObject* TemplateFile(const std::string& file, const std::string& resourcePath, TemplateUse use, Lookup& lookup);
    std::shared_ptr<Asset> FindAsset(std::string_view path, AssetFilter accepts, std::string_view typeName,
                                     Lookup& lookup);
    std::shared_ptr<Asset> AssetFile(const std::string& file, const std::string& resourcePath, Lookup& lookup);
    std::shared_ptr<Asset> DataAssetFile(const std::string& file, const std::string& resourcePath, Lookup& lookup);
    std::vector<std::string> Candidates(std::string_view path, const std::vector<std::string>& extensions,
                                        std::string& error) const;
    bool StaysInside(const std::filesystem::path& file) const;
    // Whether `path` (a file or folder) resolves, links and all, to a place
    // inside the root.
    bool ResolvesInside(const std::filesystem::path& path) const;
    std::vector<std::string> ListFolder(std::string_view folder, const std::vector<std::string>& extensions,
                                        std::string& error) const;
    std::vector<std::string> AssetExtensions() const;

    std::filesystem::path _root;
    std::map<std::string, TemplateEntry, std::less<>> _templates;       // by file under the root
    std::map<std::string, GameObject*, std::less<>> _loadingTemplates;  // root built so far, or null
    std::unordered_map<const GameObject*, std::string> _templatePaths;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> _assets;  // null when it failed
    std::set<std::string, std::less<>> _loadingAssets;
    // Resource paths already resolved to files, so that loads from the cache
    // do not touch the file system again. Only found files are remembered.
    mutable std::map<std::string, std::vector<std::string>, std::less<>> _resolved;
    // Folders checked once for staying inside the root: a plain file in
    // one of them (not a link) stays inside too, so the many records of a
    // catalogue folder cost one check, not one each.
    mutable std::map<std::string, bool, std::less<>> _insideFolders;
};

}  // namespace engine
