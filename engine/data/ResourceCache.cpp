/*
 * Turns resource paths into files below a root folder, loads them as template trees or assets and
 * keeps the results. Candidates checks a path, tries the extensions and refuses files that lead
 * outside the root; TemplateFile or AssetFile then loads the chosen file and stores the outcome,
 * often a failure too, under its file name. Loading can re-enter the cache, because the template
 * loader and the field reader are given this object, so files in progress are tracked to stop
 * cycles. A Lookup travels down the calls and brings back the error text, with flags that tell the
 * outer methods whether it still has to be logged.
 */
#include "engine/data/ResourceCache.h"

#include "engine/core/CurrentStack.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/JsonFieldReader.h"
#include "engine/data/TemplateLoader.h"
#include "engine/data/TypeRegistry.h"
#include "engine/platform/JsonFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

namespace fs = std::filesystem;

CurrentStack<ResourceCache> g_caches;

// One table for all caches. Being a static inside a function, it is built on first use, so a
// loader can be registered during static initialisation in any order.
std::map<std::string, AssetLoader>& Loaders()
{
    static std::map<std::string, AssetLoader> loaders;
    return loaders;
}

std::string Lowercase(std::string text)
{
    // The character goes in as unsigned char because tolower is undefined for negative values,
    // which bytes above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The extension of the last path segment, lower case, without the dot.
std::string ExtensionOf(std::string_view file)
{
    const auto slash = file.rfind('/');
    const auto dot = file.rfind('.');
    // A dot before the last slash belongs to a folder: "Icons.v2/Play" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return {};
    }
    return Lowercase(std::string(file.substr(dot + 1)));
}

std::string WithoutExtension(std::string_view file)
{
    const auto slash = file.rfind('/');
    const auto dot = file.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return std::string(file);
    }
    return std::string(file.substr(0, dot));
}

// "UI/ModButton.json" gives "ModButton", the name TemplateFile passes to the loader.
std::string StemOf(std::string_view file)
{
    const std::string base = WithoutExtension(file);
    const auto slash = base.rfind('/');
    return slash == std::string::npos ? base : base.substr(slash + 1);
}

bool IsFile(const fs::path& path)
{
    // With an error code, a missing or unreadable path gives false instead of an exception. Links
    // are followed, so a link to a file counts as a file here and StaysInside has to judge where
    // it leads.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

ResourceCache::ResourceCache(fs::path root) : _root(std::move(root))
{
    g_caches.Push(this);
}

ResourceCache::~ResourceCache()
{
    // The templates and assets are let go while this cache is still on the stack of caches.
    Clear();
    g_caches.Remove(this);
}

ResourceCache* ResourceCache::Current()
{
    return g_caches.Current();
}

void ResourceCache::SetRoot(fs::path root)
{
    // The stored entries are keyed by paths relative to the old root and would be wrong under the
    // new one.
    Clear();
    _root = std::move(root);
}

void ResourceCache::Clear()
{
    // The path table is keyed by the addresses of template roots, so it goes before the roots
    // themselves. Template pointers obtained earlier must not be used after this, while an asset
    // lives on as long as someone else shares it.
    _templatePaths.clear();
    _templates.clear();
    _assets.clear();
    _resolved.clear();
    _insideFolders.clear();
}

std::string ResourceCache::Label(std::string_view relativeFile) const
{
    // For messages: the full path with forward slashes on every platform.
    return (_root / fs::path(relativeFile)).generic_string();
}

// Returns the reason a path is refused, or an empty string when it is acceptable. It looks at the
// spelling alone and does not touch the disk. An empty path is accepted for a folder, where it
// means the root.
std::string ResourceCache::CheckPath(std::string_view path, bool isFolder)
{
    if (path.empty()) {
        return isFolder ? std::string() : std::string("the path is empty");
    }
    // System calls end a path at a NUL, so the file opened would not be the one named.
    if (path.find('\0') != std::string_view::npos) {
        return "NUL characters are not allowed";
    }
    if (path.find('\\') != std::string_view::npos) {
        return "backslashes are not allowed (use \"/\")";
    }
    // The second test catches drive prefixes such as "C:". Joining an absolute path to the root
    // would replace the root.
    if (path.front() == '/' || (path.size() >= 2 && path[1] == ':')) {
        return "absolute paths are not allowed";
    }
    std::size_t start = 0;
    // The bound is inclusive so that a trailing slash is noticed: for "a/" the second round starts
    // at 2, equal to the size, and finds an empty segment. For "a/b" the start moves from 0 to 2
    // to 4 and the loop ends.
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty()) {
            return "empty path segments are not allowed";
        }
        if (segment == "..") {
            return "\"..\" is not allowed";
        }
        if (segment == ".") {
            return "\".\" is not allowed";
        }
        start = end + 1;
    }
    return {};
}

bool ResourceCache::StaysInside(const fs::path& file) const
{
    std::error_code error;
    // Looks at the entry itself without following it, so a link is not taken for the plain file it
    // points to.
    const fs::file_status status = fs::symlink_status(_root / file, error);
    if (error || status.type() != fs::file_type::regular) {
        // A link (or anything but a plain file) is followed and checked itself.
        return ResolvesInside(file);
    }
    // A plain file is where its folder is, so the answer for the folder serves all plain files in
    // it and links are resolved once per folder. The answers are kept until Clear.
    const std::string folder = file.parent_path().generic_string();
    if (const auto known = _insideFolders.find(folder); known != _insideFolders.end()) {
        return known->second;
    }
    const bool isInside = ResolvesInside(file.parent_path());
    _insideFolders.emplace(folder, isInside);
    return isInside;
}

bool ResourceCache::ResolvesInside(const fs::path& file) const
{
    // Resolves links, so that a link inside the folder cannot lead out of it.
    std::error_code error;
    const fs::path root = fs::weakly_canonical(_root, error);
    if (error) {
        return false;
    }
    const fs::path target = fs::weakly_canonical(_root / file, error);
    if (error) {
        return false;
    }
    // Compares whole path components, not text: with the root "/data/res", "/data/res/UI" is
    // inside, but "/data/res2" differs at the last component and is not. The second condition
    // allows for the empty last component of a root that ends in a slash.
    auto [rootEnd, targetAt] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    return rootEnd == root.end() || (std::next(rootEnd) == root.end() && rootEnd->empty());
}

std::vector<std::string> ResourceCache::Candidates(std::string_view path, const std::vector<std::string>& extensions,
                                                   std::string& error) const
{
    // The extensions are part of the key, since the same path can be looked up for templates and
    // for assets: "UI/Icon" with json and png gives "UI/Icon|json|png".
    std::string memoKey(path);
    for (const std::string& extension : extensions) {
        memoKey += "|" + extension;
    }
    if (auto memo = _resolved.find(memoKey); memo != _resolved.end()) {
        return memo->second;
    }
    if (std::string reason = CheckPath(path); !reason.empty()) {
        error = fmt::format("invalid resource path \"{}\": {}", path, reason);
        return {};
    }
    std::vector<std::string> files;
    const std::string given(path);
    const std::string extension = ExtensionOf(given);
    // A path that already has a wanted extension is tried as given and comes first. The extension
    // is compared in lower case, so "Icon.PNG" matches "png", but the file name keeps its
    // spelling.
    if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end() && IsFile(_root / given)) {
        files.push_back(given);
    }
    // Appends instead of replacing, so names with dots work: "Button.v2" is tried as
    // "Button.v2.json". The order of the extensions is the order of preference.
    for (const std::string& candidate : extensions) {
        std::string file = given;
        file.append(".").append(candidate);
        if (IsFile(_root / file)) {
            files.push_back(std::move(file));
        }
    }
    for (const std::string& file : files) {
        // One candidate that leads outside makes the whole path fail, even if others would do.
        if (!StaysInside(file)) {
            error = fmt::format("invalid resource path \"{}\": it leads outside the resources folder", path);
            return {};
        }
    }
    // Failures are not remembered, so a file added later is found on the next try. A successful
    // list is kept until Clear and does not notice files added beside it.
    if (!files.empty()) {
        _resolved[memoKey] = files;
    }
    return files;
}

std::optional<std::string> ResourceCache::ResolveFile(std::string_view path, const std::vector<std::string>& extensions,
                                                      std::string& error) const
{
    std::vector<std::string> files = Candidates(path, extensions, error);
    if (files.empty()) {
        // Keeps the more precise reason from Candidates, if there is one.
        if (error.empty()) {
            error = fmt::format("resource \"{}\" not found", path);
        }
        return std::nullopt;
    }
    return files.front();
}

std::vector<std::string> ResourceCache::AssetExtensions() const
{
    // Data assets come first, then the loaders in the sorted order of the map: with png and ttf
    // registered this gives json, png, ttf. FindAsset prefers files in this order.
    std::vector<std::string> extensions{"json"};
    for (const auto& [extension, loader] : Loaders()) {
        extensions.push_back(extension);
    }
    return extensions;
}

// Lists the files directly in the folder, without its subfolders, as paths relative to the root.
// An empty result with an empty `error` means that nothing matched.
std::vector<std::string> ResourceCache::ListFolder(std::string_view folder, const std::vector<std::string>& extensions,
                                                   std::string& error) const
{
    if (std::string reason = CheckPath(folder, true); !reason.empty()) {
        error = fmt::format("invalid resource folder \"{}\": {}", folder, reason);
        return {};
    }
    const fs::path directory = _root / fs::path(folder);
    std::error_code failure;
    if (!fs::is_directory(directory, failure) || !StaysInside(fs::path(folder))) {
        error = fmt::format("resource folder \"{}\" not found in {}", folder, _root.generic_string());
        return {};
    }
    std::vector<std::string> files;
    for (const auto& item : fs::directory_iterator(directory, failure)) {
        const std::string name = item.path().filename().string();
        const std::string file = folder.empty() ? name : std::string(folder) + "/" + name;
        if (!IsFile(item.path()) ||
            std::find(extensions.begin(), extensions.end(), ExtensionOf(name)) == extensions.end()) {
            continue;
        }
        // One stray link costs its own entry, not the whole listing.
        if (!StaysInside(file)) {
            Log::ErrorFormat("Resources: skipping \"{}\": it leads outside the resources folder", file);
            continue;
        }
        files.push_back(file);
    }
    // Byte order of the names: the same on every machine and file system.
    std::sort(files.begin(), files.end());
    return files;
}

// Templates.

GameObject* ResourceCache::TemplateFile(const std::string& file, const std::string& resourcePath, TemplateUse use,
                                        Lookup& lookup)
{
    // The file is being built further up the call stack. A reference may point at the unfinished
    // root once it exists, which lets templates refer to each other. Other uses need the whole
    // tree, so for them this is a cycle.
    if (auto loading = _loadingTemplates.find(file); loading != _loadingTemplates.end()) {
        if (use == TemplateUse::Reference && loading->second != nullptr) {
            return loading->second;
        }
        lookup.error = fmt::format("template \"{}\" includes itself", resourcePath);
        return nullptr;
    }
    if (auto cached = _templates.find(file); cached != _templates.end()) {
        // A stored entry without a root is an earlier failure. It is not marked as logged, so the
        // caller still reports this attempt.
        if (cached->second.root == nullptr) {
            lookup.error = fmt::format("template \"{}\" has errors", resourcePath);
        }
        return cached->second.root.get();
    }
    JsonFileResult parsed = ReadJsonFile(_root / file, Label(file));
    if (!parsed.value) {
        Log::Error(parsed.error);
        // The empty entry remembers the failure, so the file is not read again until Clear.
        _templates[file] = TemplateEntry{};
        lookup.error = fmt::format("template \"{}\" has errors", resourcePath);
        lookup.isLogged = true;
        return nullptr;
    }
    // A "type" key is what tells a data asset from a template. Nothing is stored here, since the
    // file is not broken, just of the other kind.
    if (parsed.value->is_object() && parsed.value->contains("type")) {
        lookup.error = fmt::format("\"{}\" is a data asset, not a template", resourcePath);
        lookup.isOtherKind = true;
        return nullptr;
    }
    // Must be in place before Build, which can come back to this file. The null stands until the
    // loader reports the root object.
    _loadingTemplates[file] = nullptr;
    TemplateLoader loader(Label(file), *this);
    loader.onRootCreated = [this, file](GameObject& root) { _loadingTemplates[file] = &root; };
    TemplateBuildResult result = loader.Build(std::move(*parsed.value), StemOf(file));
    _loadingTemplates.erase(file);
    for (const std::string& error : result.errors) {
        Log::Error(error);
    }
    // Taken after Build, because nested loads add entries of their own. If no root came back, the
    // entry just created records the failure.
    TemplateEntry& entry = _templates[file];
    entry.root = std::move(result.root);
    if (entry.root == nullptr) {
        lookup.error = fmt::format("template \"{}\" has errors", resourcePath);
        lookup.isLogged = true;
        return nullptr;
    }
    // Lets TemplatePathOf go from a root object back to its path, which JsonFieldWriter needs to
    // write template handles.
    _templatePaths[entry.root.get()] = resourcePath;
    return entry.root.get();
}

GameObject* ResourceCache::FindTemplate(std::string_view path, TemplateUse use, Lookup& lookup)
{
    std::vector<std::string> files = Candidates(path, {"json"}, lookup.error);
    if (files.empty()) {
        if (lookup.error.empty()) {
            lookup.error = fmt::format("template \"{}\" not found", path);
            lookup.isNotFound = true;
        }
        return nullptr;
    }
    // The extension is dropped, so "UI/Button" and "UI/Button.json" give the template the same
    // resource path.
    return TemplateFile(files.front(), WithoutExtension(files.front()), use, lookup);
}

// Logs no lookup error itself but hands the text to the caller. `error` is replaced and ends up
// empty on success.
GameObject* ResourceCache::FindTemplate(std::string_view path, TemplateUse use, std::string& error)
{
    Lookup lookup;
    GameObject* root = FindTemplate(path, use, lookup);
    error = std::move(lookup.error);
    return root;
}

GameObject* ResourceCache::LoadTemplate(std::string_view path)
{
    Lookup lookup;
    GameObject* root = FindTemplate(path, TemplateUse::Instance, lookup);
    // Errors found while reading or building were logged on the spot with their details, so the
    // summary is left out for them.
    if (root == nullptr && !lookup.isLogged) {
        Log::ErrorFormat("Resources: {}{}", lookup.error,
                         lookup.isNotFound ? fmt::format(" in {}", _root.generic_string()) : std::string());
    }
    return root;
}

std::vector<GameObject*> ResourceCache::LoadTemplates(std::string_view folder)
{
    std::string error;
    std::vector<std::string> files = ListFolder(folder, {"json"}, error);
    if (!error.empty()) {
        Log::Error("Resources: " + error);
    }
    std::vector<GameObject*> roots;
    for (const std::string& file : files) {
        Lookup lookup;
        if (GameObject* root = TemplateFile(file, WithoutExtension(file), TemplateUse::Instance, lookup)) {
            // A template that fails is skipped and the rest still load. Data assets in the same
            // folder are passed over silently, as a folder may hold both kinds.
            roots.push_back(root);
        } else if (!lookup.isLogged && !lookup.isOtherKind) {
            Log::Error("Resources: " + lookup.error);
        }
    }
    return roots;
}

std::optional<std::string> ResourceCache::TemplatePathOf(const GameObject& root) const
{
    auto it = _templatePaths.find(&root);
    if (it == _templatePaths.end()) {
        return std::nullopt;
    }
    return it->second;
}

// Assets.

std::shared_ptr<Asset> ResourceCache::DataAssetFile(const std::string& file, const std::string& resourcePath,
                                                    Lookup& lookup)
{
    JsonFileResult parsed = ReadJsonFile(_root / file, Label(file));
    // Shared exit for a broken file: logs the messages, stores null so that the file is not read
    // again until Clear, and marks the lookup as logged.
    auto fail = [&](const std::vector<std::string>& errors) -> std::shared_ptr<Asset> {
        for (const std::string& error : errors) {
            Log::Error(error);
        }
        _assets[file] = nullptr;
        lookup.error = fmt::format("asset \"{}\" has errors", resourcePath);
        lookup.isLogged = true;
        return nullptr;
    };
    if (!parsed.value) {
        return fail({parsed.error});
    }
    const nlohmann::json& document = *parsed.value;
    // The mirror of the test in TemplateFile: without a "type" key the file is left to the
    // template side, and nothing is stored.
    auto typeKey = document.is_object() ? document.find("type") : document.end();
    if (!document.is_object() || typeKey == document.end()) {
        lookup.error = fmt::format("\"{}\" is a template, not an asset", resourcePath);
        lookup.isOtherKind = true;
        return nullptr;
    }
    if (!typeKey->is_string()) {
        return fail({fmt::format("{}: /: key \"type\": expected string, got {}", Label(file), typeKey->type_name())});
    }
    const auto typeName = typeKey->get<std::string>();
    const AssetType* type = TypeRegistry::FindAsset(typeName);
    if (type == nullptr || !type->create) {
        return fail({fmt::format("{}: /: unknown asset type \"{}\"", Label(file), typeName)});
    }
    std::shared_ptr<Asset> asset = type->create();
    // Asset fields are loaded through this same cache during Read. Should they lead back to this
    // file, AssetFile finds it in the set and reports a cycle instead of recursing without end.
    _loadingAssets.insert(file);
    JsonFieldReader reader(document, JsonReadOptions{nullptr, nullptr, this, {"type"}});
    reader.Read(*asset);
    _loadingAssets.erase(file);
    // The reader carries on after an error, so all problems are logged together. A single one
    // rejects the asset, because fields that failed have kept their defaults.
    if (reader.HasErrors()) {
        std::vector<std::string> errors;
        for (const std::string& error : reader.Errors()) {
            errors.push_back(fmt::format("{}: / ({}): {}", Label(file), typeName, error));
        }
        return fail(errors);
    }
    asset->SetResourcePath(resourcePath);
    _assets[file] = asset;
    return asset;
}

std::shared_ptr<Asset> ResourceCache::AssetFile(const std::string& file, const std::string& resourcePath,
                                                Lookup& lookup)
{
    // The key is the file and not the path asked for, so "Icon" and "Icon.png" share one asset. A
    // stored null is an earlier failure.
    if (auto cached = _assets.find(file); cached != _assets.end()) {
        if (cached->second == nullptr) {
            lookup.error = fmt::format("asset \"{}\" has errors", resourcePath);
        }
        return cached->second;
    }
    if (_loadingAssets.contains(file)) {
        lookup.error = fmt::format("asset \"{}\" refers to itself", resourcePath);
        return nullptr;
    }
    const std::string extension = ExtensionOf(file);
    if (extension == "json") {
        return DataAssetFile(file, resourcePath, lookup);
    }
    auto loader = Loaders().find(extension);
    if (loader == Loaders().end()) {
        lookup.error = fmt::format("no loader for \"{}\" files", extension);
        return nullptr;
    }
    std::string reason;
    std::shared_ptr<Asset> asset;
    _loadingAssets.insert(file);
    // An exception becomes an ordinary failure, so the file does not stay marked as loading, which
    // would make later requests look like cycles.
    try {
        asset = loader->second(_root / file, reason);
    } catch (const std::exception& failure) {
        reason = failure.what();
    }
    _loadingAssets.erase(file);
    if (asset == nullptr) {
        Log::ErrorFormat("{}: {}", Label(file), reason.empty() ? std::string("the loader failed") : reason);
        _assets[file] = nullptr;
        lookup.error = fmt::format("asset \"{}\" has errors", resourcePath);
        lookup.isLogged = true;
        return nullptr;
    }
    asset->SetResourcePath(resourcePath);
    _assets[file] = asset;
    return asset;
}

namespace {

// The part of `asset` of the wanted kind, named after the file it came from.
std::shared_ptr<Asset> PartOfKind(const std::shared_ptr<Asset>& asset, AssetFilter accepts)
{
    // Without a filter there is no kind to look for, and the caller has already accepted the asset
    // itself.
    if (asset == nullptr || accepts == nullptr) {
        return nullptr;
    }
    for (const std::shared_ptr<Asset>& part : asset->Parts()) {
        if (part != nullptr && accepts(part.get())) {
            // With a path of its own, the part can be written by JsonFieldWriter as a resource
            // path. A part that already has one keeps it.
            if (part->ResourcePath().empty()) {
                part->SetResourcePath(asset->ResourcePath());
            }
            return part;
        }
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<Asset> ResourceCache::FindAsset(std::string_view path, AssetFilter accepts, std::string_view typeName,
                                                Lookup& lookup)
{
    std::vector<std::string> files = Candidates(path, AssetExtensions(), lookup.error);
    if (files.empty()) {
        if (lookup.error.empty()) {
            lookup.error = fmt::format("resource \"{}\" not found", path);
            lookup.isNotFound = true;
        }
        return nullptr;
    }
    // Several files may share the name ("Icon.png", "Icon.json"): the first,
    // in the order of the extensions, that is of the wanted kind wins.
    std::string otherKind;
    Lookup failure;
    for (const std::string& file : files) {
        Lookup attempt;
        std::shared_ptr<Asset> asset = AssetFile(file, std::string(path), attempt);
        if (asset != nullptr && (accepts == nullptr || accepts(asset.get()))) {
            return asset;
        }
        // The asset itself had its chance first; now one of its parts may fit the filter.
        if (std::shared_ptr<Asset> part = PartOfKind(asset, accepts)) {
            return part;
        }
        if (asset != nullptr) {
            // Keeps the first wrong kind for the message. Among failed loads the first is kept
            // too, unless a later one was logged and this one was not, so that LoadAsset does not
            // report again.
            otherKind = otherKind.empty() ? TypeRegistry::NameOf(*asset) : otherKind;
        } else if (failure.error.empty() || (attempt.isLogged && !failure.isLogged)) {
            failure = attempt;
        }
    }
    // A file that loaded as another kind says more than a failed one, so it decides the message.
    // The lookup is not marked as logged here, and LoadAsset will report it.
    if (!otherKind.empty()) {
        lookup.error = fmt::format("resource \"{}\" is a {}, expected {}", path, otherKind, typeName);
    } else {
        lookup = failure;
    }
    return nullptr;
}

std::shared_ptr<Asset> ResourceCache::FindAsset(std::string_view path, AssetFilter accepts, std::string_view typeName,
                                                std::string& error)
{
    Lookup lookup;
    std::shared_ptr<Asset> asset = FindAsset(path, accepts, typeName, lookup);
    error = std::move(lookup.error);
    return asset;
}

std::shared_ptr<Asset> ResourceCache::LoadAsset(std::string_view path, AssetFilter accepts, std::string_view typeName)
{
    Lookup lookup;
    std::shared_ptr<Asset> asset = FindAsset(path, accepts, typeName, lookup);
    if (asset == nullptr && !lookup.isLogged) {
        Log::ErrorFormat("Resources: {}{}", lookup.error,
                         lookup.isNotFound ? fmt::format(" in {}", _root.generic_string()) : std::string());
    }
    return asset;
}

std::vector<std::shared_ptr<Asset>> ResourceCache::LoadAssets(std::string_view folder, AssetFilter accepts)
{
    std::string error;
    std::vector<std::string> files = ListFolder(folder, AssetExtensions(), error);
    if (!error.empty()) {
        Log::Error("Resources: " + error);
    }
    std::vector<std::shared_ptr<Asset>> assets;
    for (const std::string& file : files) {
        Lookup lookup;
        std::shared_ptr<Asset> asset = AssetFile(file, WithoutExtension(file), lookup);
        // The filter sees the asset itself; its parts are not searched, unlike in FindAsset.
        // Assets of other kinds and templates are left out silently, but a file has to be loaded
        // before its kind is known.
        if (asset != nullptr && (accepts == nullptr || accepts(asset.get()))) {
            assets.push_back(std::move(asset));
        } else if (asset == nullptr && !lookup.isLogged && !lookup.isOtherKind) {
            Log::Error("Resources: " + lookup.error);
        }
    }
    return assets;
}

void ResourceCache::RegisterLoader(std::string extension, AssetLoader loader)
{
    // Brings the extension to the form ExtensionOf returns: ".PNG" becomes "png". Otherwise the
    // loader would not be found.
    extension = Lowercase(std::move(extension));
    if (!extension.empty() && extension.front() == '.') {
        extension.erase(0, 1);
    }
    // "json" is reserved for data assets, which AssetFile handles before it looks at the loaders.
    if (extension.empty() || extension == "json") {
        Log::ErrorFormat("Resources: cannot register a loader for \"{}\" files", extension);
        return;
    }
    // Registering an extension again replaces its loader.
    Loaders()[extension] = std::move(loader);
}

void ResourceCache::ClearLoaders()
{
    // Affects all caches, as the table is shared. Assets already loaded stay cached.
    Loaders().clear();
}

}  // namespace engine
