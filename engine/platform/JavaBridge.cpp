/*
 * Dispatches Java-style calls by name to C++ function objects held in one process-wide registry. A
 * class has to be registered before it can be used: object creation and class handles both go
 * through `JavaBridge::Open`, which checks availability, finds the definition and shares ownership
 * of it. Static calls and field reads then search that definition, while instance calls go
 * straight to the object's virtual `Call`. The registry, the counters and the availability switch
 * share one state without a lock.
 */
#include "engine/platform/JavaBridge.h"

#include <fmt/format.h>

#include <utility>

namespace engine {
namespace {

struct BridgeState {
    std::map<std::string, std::shared_ptr<const JavaClassDefinition>, std::less<>> classes;
    // Keyed by class name and kept apart from `classes`, so counts survive unregistering and
    // `Clear`.
    std::map<std::string, int, std::less<>> openedCounts;
    std::map<std::string, int, std::less<>> fieldReads;
    int liveHandles = 0;
    bool isAvailable = true;
};

// Main thread only, like every call through the bridge.
BridgeState& State()
{
    static BridgeState state;
    return state;
}

void RequireAvailable()
{
    if (!State().isAvailable) {
        throw PlatformNotSupported("Java classes are not available on this platform");
    }
}

[[noreturn]] void ClassCast(std::string_view wanted)
{
    throw JavaException("java.lang.ClassCastException", fmt::format("value is not a {}", wanted));
}

}  // namespace

// The base is initialised first, so both strings are read for the `what()` text before they are
// moved into the members.
JavaException::JavaException(std::string javaClass, std::string message)
    : std::runtime_error(javaClass + ": " + message), _javaClass(std::move(javaClass)), _javaMessage(std::move(message))
{
}

JavaValue JavaInstance::Call(std::string_view method, const JavaArgs&)
{
    NoSuchMethod(method);
}

void JavaInstance::NoSuchMethod(std::string_view method) const
{
    throw JavaException("java.lang.NoSuchMethodError", fmt::format("no method {} in class {}", method, _className));
}

JavaObject JavaObject::New(std::string_view className)
{
    return New(className, {});
}

JavaObject JavaObject::New(std::string_view className, const JavaArgs& args)
{
    // Passes false so that creating an object doesn't count as opening a class handle. The local
    // pointer keeps the constructor function alive even if it re-registers or removes its own
    // class while running.
    const auto definition = JavaBridge::Open(className, false);
    if (!definition->constructor) {
        throw JavaException("java.lang.NoSuchMethodError", fmt::format("no public constructor of {}", className));
    }
    return JavaObject(definition->constructor(args));
}

std::string JavaObject::ClassName() const
{
    return _instance != nullptr ? _instance->ClassName() : std::string{};
}

JavaValue JavaObject::Call(std::string_view method) const
{
    return Call(method, {});
}

JavaValue JavaObject::Call(std::string_view method, const JavaArgs& args) const
{
    if (_instance == nullptr) {
        throw JavaException("java.lang.NullPointerException",
                            fmt::format("attempt to invoke method {} on a null object reference", method));
    }
    // Keeps the object alive through its own method, whatever the method
    // does to the handles that refer to it.
    const std::shared_ptr<JavaInstance> self = _instance;
    return self->Call(method, args);
}

JavaValue JavaObject::CallStatic(std::string_view method, const JavaArgs& args) const
{
    if (_instance == nullptr) {
        throw JavaException("java.lang.NullPointerException",
                            fmt::format("attempt to invoke static method {} through a null object", method));
    }
    // Looks the class up again by name, so an object whose class was unregistered fails here with
    // ClassNotFoundException, though its instance methods still work. The temporary handle adds
    // one to the opened count.
    const JavaClass javaClass(_instance->ClassName());
    return javaClass.CallStatic(method, args);
}

JavaObject JavaValue::AsObject() const
{
    if (IsNull()) {
        return {};
    }
    if (const auto* object = std::get_if<JavaObject>(&_value)) {
        return *object;
    }
    ClassCast("java.lang.Object");
}

std::string JavaValue::AsString() const
{
    if (IsNull()) {
        return {};
    }
    if (const auto* text = std::get_if<std::string>(&_value)) {
        return *text;
    }
    ClassCast("java.lang.String");
}

// Unlike the object and string readers, this has no null case: null fails as a ClassCastException,
// and so does a boolean, which isn't converted.
std::int32_t JavaValue::AsInt() const
{
    if (const auto* number = std::get_if<std::int32_t>(&_value)) {
        return *number;
    }
    ClassCast("int");
}

bool JavaValue::AsBool() const
{
    if (const auto* flag = std::get_if<bool>(&_value)) {
        return *flag;
    }
    ClassCast("boolean");
}

// If `Open` throws, neither this body nor the destructor runs, so `liveHandles` stays balanced.
JavaClass::JavaClass(std::string_view className) : _definition(JavaBridge::Open(className, true))
{
    ++State().liveHandles;
}

JavaClass::~JavaClass()
{
    --State().liveHandles;
}

JavaValue JavaClass::CallStatic(std::string_view method, const JavaArgs& args) const
{
    // Checked again because a handle opened earlier may outlive a switch to unavailable.
    RequireAvailable();
    const auto found = _definition->staticMethods.find(method);
    if (found == _definition->staticMethods.end()) {
        throw JavaException("java.lang.NoSuchMethodError",
                            fmt::format("no static method {} in class {}", method, _definition->name));
    }
    return found->second(args);
}

JavaValue JavaClass::GetStatic(std::string_view field) const
{
    RequireAvailable();
    const auto found = _definition->staticFields.find(field);
    if (found == _definition->staticFields.end()) {
        throw JavaException("java.lang.NoSuchFieldError",
                            fmt::format("no static field {} in class {}", field, _definition->name));
    }
    // Counted after the lookup and before the getter runs: an unknown field adds nothing, a getter
    // that throws still counts. Class "a.B" with field "c" uses the key "a.B.c".
    ++State().fieldReads[_definition->name + "." + std::string(field)];
    return found->second();
}

std::shared_ptr<const JavaClassDefinition> JavaBridge::Open(std::string_view name, bool countAsHandle)
{
    RequireAvailable();
    BridgeState& state = State();
    const auto found = state.classes.find(name);
    if (found == state.classes.end()) {
        throw JavaException("java.lang.ClassNotFoundException", std::string(name));
    }
    if (countAsHandle) {
        ++state.openedCounts[found->first];
    }
    return found->second;
}

void JavaBridge::RegisterClass(JavaClassDefinition definition)
{
    // Copied first because the right side of the assignment below is evaluated before the
    // subscript, when `definition` has already been moved from.
    std::string name = definition.name;
    State().classes[std::move(name)] = std::make_shared<const JavaClassDefinition>(std::move(definition));
}

void JavaBridge::UnregisterClass(std::string_view name)
{
    auto& classes = State().classes;
    if (const auto found = classes.find(name); found != classes.end()) {
        classes.erase(found);
    }
}

void JavaBridge::Clear()
{
    State().classes.clear();
}

bool JavaBridge::HasClass(std::string_view name)
{
    return State().classes.contains(name);
}

void JavaBridge::SetAvailable(bool isAvailable)
{
    State().isAvailable = isAvailable;
}

bool JavaBridge::IsAvailable()
{
    return State().isAvailable;
}

int JavaBridge::OpenedClassCount(std::string_view name)
{
    // Uses `find` because a subscript would add an entry for each name asked about.
    const auto& counts = State().openedCounts;
    const auto found = counts.find(name);
    return found != counts.end() ? found->second : 0;
}

int JavaBridge::LiveClassHandles()
{
    return State().liveHandles;
}

int JavaBridge::StaticFieldReadCount(std::string_view className, std::string_view field)
{
    const auto& reads = State().fieldReads;
    const auto found = reads.find(std::string(className) + "." + std::string(field));
    return found != reads.end() ? found->second : 0;
}

// Leaves `liveHandles` alone: handles still open will decrement it later, and a reset would take
// it below zero.
void JavaBridge::ResetCounters()
{
    State().openedCounts.clear();
    State().fieldReads.clear();
}

}  // namespace engine
