// Component and asset classes with a field of every kind, and a fixture
// with a resource cache on a temporary folder, for the data tests.
#pragma once

#include "support/EngineFixture.h"
#include "support/TemporaryFolder.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/ResourceCache.h"
#include "engine/data/TypeRegistry.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace datatest {

using namespace std::string_view_literals;

// The gap before Angry separates value from position: Angry is 7 but third in the table, so code
// that mixes up the two shows itself.
enum class Mood { Calm, Busy, Angry = 7 };
// The argument is unnamed because its type alone picks the overload. Standing in Mood's namespace
// lets argument-dependent lookup find it.
constexpr auto EnumEntries(Mood)
{
    return std::array{std::pair{Mood::Calm, "Calm"sv}, std::pair{Mood::Busy, "Busy"sv},
                      std::pair{Mood::Angry, "Angry"sv}};
}

class Palette : public engine::Asset {
public:
    engine::Color main;
    std::string label;
    // A palette may refer to another asset of its own class, which covers asset fields inside
    // assets.
    std::shared_ptr<Palette> fallback;

    void Fields(engine::FieldVisitor& v) override
    {
        v.Field("main", main);
        v.Field("label", label);
        v.Field("fallback", fallback);
    }
};

// An asset that a loader makes from a ".txt" file.
class Note : public engine::Asset {
public:
    std::string text;
};

// A handle target with a little data of its own.
class Marker : public engine::Component {
public:
    std::string tag;
    void Fields(engine::FieldVisitor& v) override { v.Field("tag", tag); }
};

// A plain struct, neither component nor asset. Its Fields is not virtual and is there for visitors
// that descend into a nested value or a list of them.
struct Slot {
    std::string label;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Marker> marker;
    std::vector<std::int32_t> counts;

    void Fields(engine::FieldVisitor& v)
    {
        v.Field("label", label);
        v.Field("target", target);
        v.Field("marker", marker);
        v.Field("counts", counts);
    }
};

// One field of every kind the visitors handle.
class Sample : public engine::Component {
public:
    bool flag = false;
    std::int32_t count = 0;
    std::int64_t big = 0;
    float speed = 0.0f;
    double precise = 0.0;
    std::string title;
    engine::Vector2 size;
    engine::Vector3 offset;
    engine::Vector4 margins;
    engine::Color tint;
    Mood mood = Mood::Calm;
    std::optional<std::int32_t> limit;
    std::vector<std::string> tags;
    Slot slot;
    std::vector<Slot> slots;
    engine::Ref<engine::GameObject> object;
    engine::Ref<Marker> marker;
    std::vector<engine::Ref<Marker>> markers;
    std::shared_ptr<Palette> palette;

    void Fields(engine::FieldVisitor& v) override
    {
        // The base class goes first so that its own fields are visited as well; an override that
        // leaves this out would drop them.
        Component::Fields(v);
        v.Field("flag", flag);
        v.Field("count", count);
        v.Field("big", big);
        v.Field("speed", speed);
        v.Field("precise", precise);
        v.Field("title", title);
        v.Field("size", size);
        v.Field("offset", offset);
        v.Field("margins", margins);
        v.Field("tint", tint);
        v.Field("mood", mood);
        v.Field("limit", limit);
        v.Field("tags", tags);
        v.Field("slot", slot);
        v.Field("slots", slots);
        v.Field("object", object);
        v.Field("marker", marker);
        v.Field("markers", markers);
        v.Field("palette", palette);
    }
};

// A richer transform, as UI layouts have.
class PanelTransform : public engine::Transform {
public:
    engine::Vector2 sizeDelta;
    void Fields(engine::FieldVisitor& v) override
    {
        // Keeps the inherited placement fields, such as localPosition, in templates and copies
        // next to sizeDelta.
        Transform::Fields(v);
        v.Field("sizeDelta", sizeDelta);
    }
};

// Notes its hooks in a journal, and what its handle read when it woke.
class Waker : public engine::Component {
public:
    // Static, because the loader and Instantiate create the Wakers and a test has no chance to
    // hand each one a journal. It does not own the vector: the test that sets it must clear it
    // before the vector dies.
    static std::vector<std::string>* journal;
    std::string tag;
    engine::Ref<Marker> marker;

    void Fields(engine::FieldVisitor& v) override
    {
        v.Field("tag", tag);
        v.Field("marker", marker);
    }

protected:
    // An unset handle is written as "-", so the journal tells a missing marker from one with an
    // empty tag.
    void Awake() override { Note("Awake", marker ? marker->tag : std::string("-")); }
    void OnEnable() override { Note("OnEnable", {}); }

private:
    void Note(const char* hook, const std::string& detail)
    {
        if (journal != nullptr) {
            // Entries read "root.Awake:copied mark" with a detail and "root.OnEnable" without one.
            journal->push_back(tag + "." + hook + (detail.empty() ? "" : ":" + detail));
        }
    }
};
// Inline lets several test sources include this header and still share one journal pointer.
inline std::vector<std::string>* Waker::journal = nullptr;

// The strings are the names that templates give under "type". The fixture's constructor calls
// this, so the registrations are repeated for each test.
inline void RegisterTestTypes()
{
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<Sample>("Sample");
    TypeRegistry::RegisterComponent<Marker>("Marker");
    TypeRegistry::RegisterComponent<PanelTransform>("PanelTransform");
    TypeRegistry::RegisterComponent<Waker>("Waker");
    TypeRegistry::RegisterAsset<Palette>("Palette");
}

// Base for the data tests: a started engine, a temporary Resources folder and a cache that reads
// from it. Tests write their files first, load them by path without the extension, and then look
// at the errors logged.
class DataFixture : public enginetest::EngineFixture {
protected:
    DataFixture()
    {
        RegisterTestTypes();
        std::filesystem::create_directories(folder);
        resources = std::make_unique<engine::ResourceCache>(folder);
    }
    // The cache goes while the temporary folder and the engine set up by the base class are still
    // there.
    ~DataFixture() override { resources.reset(); }

    // Creates missing folders on the way, so "Palettes/Warm.json" needs no preparation, and
    // replaces a file that exists. Binary mode keeps newlines as given. The stream is a temporary,
    // so the file is closed and readable once the statement ends.
    void Write(const std::string& relative, std::string_view text) const
    {
        const auto path = folder / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // The file as error messages name it.
    std::string Label(const std::string& relative) const { return (folder / relative).generic_string(); }
    std::vector<std::string> Errors() const { return log->Messages(engine::LogLevel::Error); }

    // Must stay above folder, whose initializer uses it; members are initialized in the order of
    // declaration.
    enginetest::TemporaryFolder temporary{"addonshelf-data"};
    std::filesystem::path folder = temporary / "Resources";
    std::unique_ptr<engine::ResourceCache> resources;
};

}  // namespace datatest
