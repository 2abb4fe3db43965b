/*
 * Models an Android intent as an object reached through the Java bridge. Register hands the bridge
 * a class definition with the constructor and the static createChooser, and calls on an instance
 * then arrive in Call by method name. The setters fill the type and the extras, and the typed
 * getters read them back.
 */
#include "sdk/android/Intent.h"

#include <fmt/format.h>

#include <memory>

namespace sdk::android {
namespace {

void RequireArgs(std::string_view method, const engine::JavaArgs& args, std::size_t count)
{
    if (args.size() != count) {
        throw engine::JavaException(
            "java.lang.NoSuchMethodError",
            fmt::format("no method {} with {} arguments in class {}", method, args.size(), Intent::kClassName));
    }
}

}  // namespace

void Intent::Register()
{
    engine::JavaClassDefinition definition;
    definition.name = kClassName;
    definition.constructor = [](const engine::JavaArgs& args) -> std::shared_ptr<engine::JavaInstance> {
        if (args.size() > 1) {
            throw engine::JavaException("java.lang.NoSuchMethodError",
                                        "no constructor of android.content.Intent with these arguments");
        }
        // Without an argument the action is an empty string.
        return std::make_shared<Intent>(args.empty() ? std::string{} : args[0].AsString());
    };
    definition.staticMethods["createChooser"] = [](const engine::JavaArgs& args) -> engine::JavaValue {
        RequireArgs("createChooser", args, 2);
        const engine::JavaObject target = args[0].AsObject();
        // As gives null for an object of another class, so nothing but an Intent gets wrapped.
        if (target.As<Intent>() == nullptr) {
            throw engine::JavaException("java.lang.IllegalArgumentException", "createChooser needs an intent");
        }
        auto chooser = std::make_shared<Intent>(kActionChooser);
        chooser->_extras[kExtraIntent] = target;
        chooser->_extras[kExtraTitle] = args[1];
        return engine::JavaObject(chooser);
    };
    engine::JavaBridge::RegisterClass(std::move(definition));
}

// A missing key and a value of another type both give an empty string; HasExtra tells whether the
// key is there at all.
std::string Intent::StringExtra(const std::string& key) const
{
    const auto found = _extras.find(key);
    return found != _extras.end() && found->second.IsString() ? found->second.AsString() : std::string{};
}

engine::JavaObject Intent::ObjectExtra(const std::string& key) const
{
    const auto found = _extras.find(key);
    return found != _extras.end() && found->second.IsObject() ? found->second.AsObject() : engine::JavaObject{};
}

engine::JavaValue Intent::Call(std::string_view method, const engine::JavaArgs& args)
{
    if (method == "setType") {
        RequireArgs(method, args, 1);
        _type = args[0].AsString();
        return Self();
    }
    if (method == "putExtra") {
        RequireArgs(method, args, 2);
        // A second putExtra with the same key replaces the first value, even one of another type.
        _extras[args[0].AsString()] = args[1];
        return Self();
    }
    if (method == "getAction") {
        return _action;
    }
    if (method == "getType") {
        return _type;
    }
    if (method == "getStringExtra") {
        RequireArgs(method, args, 1);
        return StringExtra(args[0].AsString());
    }
    // No return follows, so NoSuchMethod has to leave by throwing.
    NoSuchMethod(method);
}

}  // namespace sdk::android
