// The bridge to the Java classes of the Android side: handles to classes and
// objects, constructors, static and instance calls and static field reads.
// On a desktop there is no Java runtime; the classes the app talks to are
// implemented in C++ and registered here by their Java names (see
// sdk/android). A call that fails on the Java side comes back as a
// JavaException whose message carries the Java exception's class and text;
// an unknown class or method fails the way a missing Java class or method
// would. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class JavaInstance;
class JavaValue;
using JavaArgs = std::vector<JavaValue>;

// A handle to a Java object; empty is Java's null.
class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(std::shared_ptr<JavaInstance> instance) : _instance(std::move(instance)) {}

    // Creates an object of a registered class with the constructor
    // arguments. Fails with a JavaException when the class is unknown or has
    // no public constructor.
    static JavaObject New(std::string_view className);
    static JavaObject New(std::string_view className, const JavaArgs& args);

    bool IsNull() const { return _instance == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    // The Java class name ("android.content.Intent"); empty for null.
    std::string ClassName() const;

    // Calls an instance method; a call on null fails with a
    // java.lang.NullPointerException.
    JavaValue Call(std::string_view method) const;
    JavaValue Call(std::string_view method, const JavaArgs& args) const;
    // Calls a static method of the object's class.
    JavaValue CallStatic(std::string_view method, const JavaArgs& args) const;

    JavaInstance* Get() const { return _instance.get(); }
    template <class T>
    T* As() const
    {
        return dynamic_cast<T*>(_instance.get());
    }

    bool operator==(const JavaObject& other) const { return _instance == other._instance; }

private:
    std::shared_ptr<JavaInstance> _instance;
};

// One argument or result: void/null, a boolean, an int, a Java string or an
// object.
class JavaValue {
public:
    using Storage = std::variant<std::monostate, bool, std::int32_t, std::string, JavaObject>;

    JavaValue() = default;
    JavaValue(std::nullptr_t) {}
    JavaValue(bool value) : _value(value) {}
    JavaValue(std::int32_t value) : _value(value) {}
    JavaValue(std::string value) : _value(std::move(value)) {}
    JavaValue(const char* value) : _value(std::string(value)) {}
    JavaValue(JavaObject value)
    {
        if (!value.IsNull()) {
            _value = std::move(value);
        }
    }

    bool IsNull() const { return std::holds_alternative<std::monostate>(_value); }
    bool IsString() const { return std::holds_alternative<std::string>(_value); }
    bool IsObject() const { return std::holds_alternative<JavaObject>(_value); }

    // The value of the wanted kind; a different kind fails with a
    // java.lang.ClassCastException (a null object or string reads as null
    // and as the empty string).
    JavaObject AsObject() const;
    std::string AsString() const;
    std::int32_t AsInt() const;
    bool AsBool() const;

    const Storage& Raw() const { return _value; }

private:
    Storage _value;
};

// A Java exception that came back through the bridge. `what()` reads
// "<class>: <message>", as Java prints it.
class JavaException : public std::runtime_error {
public:
    JavaException(std::string javaClass, std::string message);

    const std::string& JavaClass() const { return _javaClass; }
    const std::string& JavaMessage() const { return _javaMessage; }

private:
    std::string _javaClass;
    std::string _javaMessage;
};

// The platform cannot do what was asked (no Java side at all).
class PlatformNotSupported : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Base of the C++ side of a Java object. Subclasses answer their instance
// methods; an unknown method fails as java.lang.NoSuchMethodError.
class JavaInstance : public std::enable_shared_from_this<JavaInstance> {
public:
    explicit JavaInstance(std::string className) : _className(std::move(className)) {}
    virtual ~JavaInstance() = default;
    JavaInstance(const JavaInstance&) = delete;
    JavaInstance& operator=(const JavaInstance&) = delete;

    const std::string& ClassName() const { return _className; }
    // A handle to this object (it is always owned by handles).
    JavaObject Self() { return JavaObject(shared_from_this()); }
    virtual JavaValue Call(std::string_view method, const JavaArgs& args);

protected:
    // Fails with the Java error of an unknown method of this class.
    [[noreturn]] void NoSuchMethod(std::string_view method) const;

private:
    std::string _className;
};

// What a registered class offers.
struct JavaClassDefinition {
    using Constructor = std::function<std::shared_ptr<JavaInstance>(const JavaArgs&)>;
    using StaticMethod = std::function<JavaValue(const JavaArgs&)>;
    using StaticField = std::function<JavaValue()>;

    std::string name;
    Constructor constructor;  // empty: no public constructor
    std::map<std::string, StaticMethod, std::less<>> staticMethods;
    std::map<std::string, StaticField, std::less<>> staticFields;
};

// A handle to a Java class. Opening one for an unknown class fails with a
// java.lang.ClassNotFoundException; the handle is released when it goes.
class JavaClass {
public:
    explicit JavaClass(std::string_view className);
    ~JavaClass();
    JavaClass(const JavaClass&) = delete;
    JavaClass& operator=(const JavaClass&) = delete;

    const std::string& Name() const { return _definition->name; }
    JavaValue CallStatic(std::string_view method, const JavaArgs& args = {}) const;
    JavaValue GetStatic(std::string_view field) const;

private:
    std::shared_ptr<const JavaClassDefinition> _definition;
};

// The registry of the classes the desktop side implements, and counters
// that tests read to see how often the app crossed the bridge.
class JavaBridge {
public:
    // The engine's player class on the Android side, and its static field
    // that holds the current activity.
    static constexpr const char* kPlayerClass = "org.addonshelf.player.Player";
    static constexpr const char* kCurrentActivityField = "currentActivity";

    // Adds a class or replaces the one of the same name. Handles opened
    // before keep the definition they were opened with.
    static void RegisterClass(JavaClassDefinition definition);
    static void UnregisterClass(std::string_view name);
    static void Clear();
    static bool HasClass(std::string_view name);

    // Off: every handle and object creation fails with PlatformNotSupported,
    // as on a platform without a Java side. On by default.
    static void SetAvailable(bool isAvailable);
    static bool IsAvailable();

    // How many class handles were opened for `name` since the last reset,
    // and how many are open now (all classes).
    static int OpenedClassCount(std::string_view name);
    static int LiveClassHandles();
    static int StaticFieldReadCount(std::string_view className, std::string_view field);
    static void ResetCounters();

private:
    friend class JavaClass;
    friend class JavaObject;
    static std::shared_ptr<const JavaClassDefinition> Open(std::string_view name, bool countAsHandle);
};

}  // namespace engine
