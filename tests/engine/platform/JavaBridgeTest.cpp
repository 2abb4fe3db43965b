#include "engine/platform/JavaBridge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::JavaArgs;
using engine::JavaBridge;
using engine::JavaClass;
using engine::JavaException;
using engine::JavaObject;
using engine::JavaValue;

// A counter class: new Counter(start), add(n) returns the new total, the
// static "twice"(n), the static field "limit", and "fail" that throws as
// Java would.
class Counter final : public engine::JavaInstance {
public:
    explicit Counter(int start) : JavaInstance("org.example.Counter"), total(start) {}
    JavaValue Call(std::string_view method, const JavaArgs& args) override
    {
        if (method == "add") {
            total += args.at(0).AsInt();
            return total;
        }
        if (method == "self") {
            return Self();
        }
        NoSuchMethod(method);
    }
    std::int32_t total;
};

class JavaBridgeTest : public testing::Test {
protected:
    JavaBridgeTest()
    {
        engine::JavaClassDefinition counter;
        counter.name = "org.example.Counter";
        counter.constructor = [](const JavaArgs& args) {
            return std::make_shared<Counter>(args.empty() ? 0 : args[0].AsInt());
        };
        counter.staticMethods["twice"] = [](const JavaArgs& args) -> JavaValue { return 2 * args.at(0).AsInt(); };
        counter.staticMethods["join"] = [](const JavaArgs& args) -> JavaValue {
            return args.at(0).AsString() + "|" + args.at(1).AsString();
        };
        counter.staticMethods["fail"] = [](const JavaArgs&) -> JavaValue {
            throw JavaException("java.lang.IllegalStateException", "counter is frozen");
        };
        counter.staticFields["limit"] = [] { return JavaValue(std::int32_t{7}); };
        JavaBridge::RegisterClass(std::move(counter));
        JavaBridge::ResetCounters();
    }
    ~JavaBridgeTest() override
    {
        JavaBridge::UnregisterClass("org.example.Counter");
        JavaBridge::SetAvailable(true);
    }
};

TEST_F(JavaBridgeTest, StaticCallsGetTheirArgumentsInOrderAndFieldsAreRead)
{
    const JavaClass counter("org.example.Counter");
    EXPECT_EQ(counter.CallStatic("twice", {std::int32_t{21}}).AsInt(), 42);
    EXPECT_EQ(counter.CallStatic("join", {"first", "second"}).AsString(), "first|second");
    EXPECT_EQ(counter.GetStatic("limit").AsInt(), 7);
    EXPECT_EQ(JavaBridge::StaticFieldReadCount("org.example.Counter", "limit"), 1);
}

TEST_F(JavaBridgeTest, ObjectsAreConstructedAndKeepTheirStateAcrossCalls)
{
    const JavaObject counter = JavaObject::New("org.example.Counter", {std::int32_t{10}});
    EXPECT_EQ(counter.ClassName(), "org.example.Counter");
    EXPECT_EQ(counter.Call("add", {std::int32_t{5}}).AsInt(), 15);
    EXPECT_EQ(counter.Call("add", {std::int32_t{1}}).AsInt(), 16);
    EXPECT_EQ(counter.Call("self").AsObject(), counter);
    EXPECT_EQ(counter.CallStatic("twice", {std::int32_t{3}}).AsInt(), 6);
}

struct BridgeFailureCase {
    std::string name;
    std::function<void()> call;
    std::string javaClass;
};

class JavaBridgeFailureTest : public JavaBridgeTest, public testing::WithParamInterface<BridgeFailureCase> {};

TEST_P(JavaBridgeFailureTest, FailsWithTheJavaExceptionsText)
{
    try {
        GetParam().call();
        FAIL() << "no failure";
    } catch (const JavaException& error) {
        EXPECT_EQ(error.JavaClass(), GetParam().javaClass);
        EXPECT_EQ(std::string(error.what()).rfind(GetParam().javaClass + ": ", 0), 0u) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, JavaBridgeFailureTest,
    testing::Values(
        BridgeFailureCase{"UnknownClass", [] { JavaClass missing("org.example.Missing"); },
                          "java.lang.ClassNotFoundException"},
        BridgeFailureCase{"UnknownClassObject", [] { (void)JavaObject::New("org.example.Missing"); },
                          "java.lang.ClassNotFoundException"},
        BridgeFailureCase{"UnknownStaticMethod",
                          [] { (void)JavaClass("org.example.Counter").CallStatic("thrice", {}); },
                          "java.lang.NoSuchMethodError"},
        BridgeFailureCase{"UnknownField", [] { (void)JavaClass("org.example.Counter").GetStatic("size"); },
                          "java.lang.NoSuchFieldError"},
        BridgeFailureCase{"UnknownInstanceMethod", [] { (void)JavaObject::New("org.example.Counter").Call("reset"); },
                          "java.lang.NoSuchMethodError"},
        BridgeFailureCase{"CallOnNull", [] { (void)JavaObject().Call("add", {std::int32_t{1}}); },
                          "java.lang.NullPointerException"},
        BridgeFailureCase{"WrongKind", [] { (void)JavaValue("text").AsObject(); }, "java.lang.ClassCastException"},
        BridgeFailureCase{"ThrownByTheMethod", [] { (void)JavaClass("org.example.Counter").CallStatic("fail", {}); },
                          "java.lang.IllegalStateException"}),
    [](const testing::TestParamInfo<BridgeFailureCase>& test) { return test.param.name; });

TEST_F(JavaBridgeTest, AJavaExceptionsMessageCarriesItsText)
{
    const JavaClass counter("org.example.Counter");
    try {
        (void)counter.CallStatic("fail", {});
        FAIL() << "no failure";
    } catch (const JavaException& error) {
        EXPECT_STREQ(error.what(), "java.lang.IllegalStateException: counter is frozen");
        EXPECT_EQ(error.JavaMessage(), "counter is frozen");
    }
}

TEST_F(JavaBridgeTest, ClassHandlesAreCountedAndReleasedAlsoWhenACallFails)
{
    const int before = JavaBridge::LiveClassHandles();
    {
        const JavaClass counter("org.example.Counter");
        const JavaClass again("org.example.Counter");
        EXPECT_EQ(JavaBridge::LiveClassHandles(), before + 2);
        EXPECT_THROW((void)counter.GetStatic("size"), JavaException);
    }
    EXPECT_EQ(JavaBridge::LiveClassHandles(), before);
    EXPECT_EQ(JavaBridge::OpenedClassCount("org.example.Counter"), 2);
}

TEST_F(JavaBridgeTest, WithoutAJavaSideEveryCallIsNotSupported)
{
    const JavaClass counter("org.example.Counter");
    JavaBridge::SetAvailable(false);
    EXPECT_THROW(JavaClass("org.example.Counter"), engine::PlatformNotSupported);
    EXPECT_THROW((void)JavaObject::New("org.example.Counter"), engine::PlatformNotSupported);
    EXPECT_THROW((void)counter.CallStatic("twice", {std::int32_t{1}}), engine::PlatformNotSupported);
}

}  // namespace
