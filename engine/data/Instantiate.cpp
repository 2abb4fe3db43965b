/*
 * Copies an object tree in two passes that share one CopyTable. CopyStructure first builds the
 * objects and components, recording original-to-copy ids and queuing one job per copied component;
 * CopyTree then writes each original's fields to JSON and reads them into the copy, where ids and
 * asset indices are resolved through the table. The order of the jobs also indexes the fields kept
 * in CopySource::Written, so it has to come out the same for each copy of one original. Place
 * comes last, so a copy enters its parent with its values already set.
 */
#include "engine/data/Instantiate.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/CopyTable.h"
#include "engine/data/JsonFieldReader.h"
#include "engine/data/JsonFieldWriter.h"
#include "engine/data/TypeRegistry.h"

#include <fmt/format.h>

#include <typeindex>
#include <vector>

namespace engine {
namespace {

struct CopyJob {
    Component* original;
    Component* copy;
};

// The table is handed back with the root because InstantiateComponent needs it to find the
// counterpart of one particular component.
struct TreeCopy {
    std::unique_ptr<GameObject> root;
    CopyTable table;
};

// Phase one: every object and component of the copy, so that every handle
// target exists before any field is read.
std::unique_ptr<GameObject> CopyStructure(const GameObject& original, CopyTable& table, std::vector<CopyJob>& jobs)
{
    auto copy = GameObject::CreateDetached(original.Name());
    copy->SetActive(original.ActiveSelf());
    copy->SetLayer(original.Layer());
    table.ids[original.Id()] = copy->Id();
    for (const auto& component : original.Components()) {
        Component* target = nullptr;
        const Component& source = *component;
        // The new object already has a transform, so a plain one is filled in place. The test is
        // for the exact type: a derived transform takes the registry path below and is added as a
        // component of its own type.
        const bool isPlainTransform = &source == &original.GetTransform() && typeid(source) == typeid(Transform);
        if (isPlainTransform) {
            target = &copy->GetTransform();
        } else {
            const ComponentType* type = TypeRegistry::FindComponent(std::type_index(typeid(source)));
            if (type == nullptr || !type->create) {
                Log::ErrorFormat(
                    "Instantiate: \"{}\" has a component of an unregistered or abstract type ({}); "
                    "the copy goes without it",
                    original.Path(), detail::TypeNameForRef(typeid(source)));
                // Nothing is recorded for a skipped component: it gets no job, and handles to it
                // keep pointing at the original, because Map returns ids it does not know
                // unchanged.
                continue;
            }
            target = &copy->AddComponent(type->create());
        }
        target->SetEnabled(component->IsEnabled());
        table.ids[component->Id()] = target->Id();
        jobs.push_back(CopyJob{component.get(), target});
    }
    // Children are visited in order after the parent's own components, which makes the job order
    // repeatable.
    for (const auto& child : original.Children()) {
        GameObject::Adopt(CopyStructure(*child, table, jobs), copy.get());
    }
    return copy;
}

// A field that fails to read is logged and leaves the copy with the value it had; the remaining
// fields are still read.
void ReadCopy(const CopyJob& job, const nlohmann::json& fields, const CopyTable& table)
{
    JsonFieldReader reader(fields, JsonReadOptions{nullptr, &table, nullptr, {}});
    reader.Read(*job.copy);
    for (const std::string& error : reader.Errors()) {
        Log::ErrorFormat("Instantiate: \"{}\" ({}): {}", job.original->GetGameObject().Path(),
                         TypeRegistry::NameOf(*job.original), error);
    }
}

// With `written`, the fields are kept there for later copies of the same
// original, or read from there when it holds them already.
TreeCopy CopyTree(const GameObject& original, CopySource::Written* written = nullptr)
{
    TreeCopy result;
    std::vector<CopyJob> jobs;
    result.root = CopyStructure(original, result.table, jobs);
    // Kept fields are used only when there is one for each job. If 3 are stored and the tree now
    // gives 4 jobs, they are dropped and written anew.
    const bool isWritten = written != nullptr && !written->fields.empty() && written->fields.size() == jobs.size();
    if (isWritten) {
        // Has to happen before any read, since the kept fields name assets by their index in this
        // list.
        result.table.assets = written->assets;
    } else if (written != nullptr) {
        written->fields.clear();
    }
    // Phase two: field values, through the fields' own declarations.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (isWritten) {
            ReadCopy(jobs[i], written->fields[i], result.table);
            continue;
        }
        // The JSON holds the ids of the originals, and mapping happens on reading. That is why the
        // same fields serve later copies, each with its own table.
        JsonFieldWriter writer(JsonWriteOptions{nullptr, &result.table, nullptr});
        nlohmann::json fields = writer.Write(*jobs[i].original);
        ReadCopy(jobs[i], fields, result.table);
        if (written != nullptr) {
            written->fields.push_back(std::move(fields));
        }
    }
    if (written != nullptr && !isWritten) {
        written->assets = result.table.assets;
    }
    return result;
}

GameObject& Place(std::unique_ptr<GameObject> copy, GameObject* parent, const Vector3* worldPosition)
{
    // The local position is worked out before the copy is adopted, so it is in place by the time
    // Adopt runs. With an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) becomes local
    // (2, 0, 0).
    if (worldPosition != nullptr) {
        const Vector3 local =
            parent != nullptr ? parent->GetTransform().InverseTransformPoint(*worldPosition) : *worldPosition;
        copy->GetTransform().SetLocalPosition(local);
    }
    return GameObject::Adopt(std::move(copy), parent);
}

}  // namespace

std::unique_ptr<GameObject> InstantiateDetached(const GameObject& original)
{
    return CopyTree(original).root;
}

GameObject& Instantiate(const GameObject& original, GameObject* parent)
{
    return Place(CopyTree(original).root, parent, nullptr);
}

GameObject& Instantiate(const GameObject& original, GameObject* parent, Vector3 worldPosition)
{
    return Place(CopyTree(original).root, parent, &worldPosition);
}

std::unique_ptr<GameObject> CopySource::InstantiateDetached(const GameObject& original)
{
    // The first call for an original creates an empty entry, which CopyTree fills. The key
    // includes the generation, so an object that reuses an index does not pick up another's
    // fields.
    return CopyTree(original, &_written[CopyTable::Pack(original.Id())]).root;
}

namespace detail {

Component* InstantiateComponent(const Component& original, GameObject* parent, const Vector3* worldPosition)
{
    TreeCopy copy = CopyTree(original.GetGameObject());
    // A component of an unregistered type has no copy.
    auto copied = copy.table.ids.find(original.Id());
    const ObjectId copiedId = copied != copy.table.ids.end() ? copied->second : ObjectId{};
    Place(std::move(copy.root), parent, worldPosition);
    // Looked up after the hooks ran: one of them may have destroyed it.
    return dynamic_cast<Component*>(ObjectRegistry::Find(copiedId));
}

}  // namespace detail
}  // namespace engine
