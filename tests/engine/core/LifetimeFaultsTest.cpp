// Objects, handlers, tasks and current instances that go away while
// something still walks or waits on them. Each case used freed memory or a
// null handle before; under the address sanitizer they are proven safe.
#include "support/EngineFixture.h"
#include "support/TemporaryFolder.h"

#include "engine/async/MainThreadExecutor.h"
#include "engine/async/Task.h"
#include "engine/async/WhenAll.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/data/ResourceCache.h"
#include "engine/data/Resources.h"

#include <gmock/gmock.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using engine::Component;
using engine::EmptyTaskError;
using engine::Event;
using engine::GameObject;
using engine::Ref;
using engine::SubscriptionId;
using engine::Task;

// Runs callbacks from its hooks.
class Hooks : public Component {
public:
    // Awake runs inside AddComponent: what the next Hooks made does there.
    static std::function<void(Hooks&)> nextAwake;
    std::function<void(Hooks&)> onDestroy;

protected:
    void Awake() override
    {
        if (auto awake = std::exchange(nextAwake, nullptr)) {
            awake(*this);
        }
    }
    void OnDestroy() override
    {
        if (onDestroy) {
            onDestroy(*this);
        }
    }
};

std::function<void(Hooks&)> Hooks::nextAwake;

class LifetimeFaultsTest : public enginetest::EngineFixture {};

// ---- tasks ----------------------------------------------------------------

Task<int> Seven()
{
    co_return 7;
}

Task<std::string> AwaitEmpty(Task<int>& task)
{
    try {
        co_await task;
    } catch (const EmptyTaskError&) {
        co_return "empty";
    }
    co_return "awaited";
}

TEST_F(LifetimeFaultsTest, AwaitingAnEmptyTaskFailsWithEmptyTaskError)
{
    // Default-made, moved from, and forgotten: none has a coroutine.
    const std::vector<std::function<Task<int>()>> makers = {
        [] { return Task<int>(); },
        [] {
            Task<int> from = Seven();
            Task<int> to = std::move(from);
            return from;  // NOLINT(bugprone-use-after-move): the moved-from task is the case
        },
        [] {
            Task<int> task = Seven();
            task.Forget();
            return task;
        },
    };
    for (std::size_t i = 0; i < makers.size(); ++i) {
        SCOPED_TRACE(i);
        Task<int> empty = makers[i]();
        ASSERT_FALSE(empty.IsValid());
        EXPECT_THROW(empty.Result(), EmptyTaskError);
        Task<std::string> awaiting = AwaitEmpty(empty);
        ASSERT_TRUE(awaiting.IsDone());
        EXPECT_EQ(awaiting.Result(), "empty");
    }
}

TEST_F(LifetimeFaultsTest, WhenAllOverAnEmptyTaskFailsAfterTheOthersFinish)
{
    std::vector<Task<int>> tasks;
    tasks.push_back(Seven());
    tasks.emplace_back();
    Task<std::vector<int>> all = engine::WhenAll(std::move(tasks));
    ASSERT_TRUE(all.IsDone());
    EXPECT_THROW(all.Result(), EmptyTaskError);

    std::vector<Task<>> voids;
    voids.emplace_back();
    Task<> allVoid = engine::WhenAll(std::move(voids));
    ASSERT_TRUE(allVoid.IsDone());
    EXPECT_THROW(allVoid.Result(), EmptyTaskError);
}

// ---- events ---------------------------------------------------------------

TEST_F(LifetimeFaultsTest, AHandlerRemovedDuringARaiseIsNotCalledByIt)
{
    // The first handler destroys the owner of a later one, which
    // unsubscribes in its destructor: calling the later handler afterwards
    // would use the freed owner.
    struct Listener {
        Event<>& event;
        std::vector<std::string>& calls;
        std::string name;
        SubscriptionId id;
        Listener(Event<>& e, std::vector<std::string>& c, std::string n) : event(e), calls(c), name(std::move(n))
        {
            id = event.Subscribe([this] { calls.push_back(name); });
        }
        ~Listener() { event.Unsubscribe(id); }
    };
    Event<> event;
    std::vector<std::string> calls;
    auto first = std::make_unique<Listener>(event, calls, "first");
    std::unique_ptr<Listener> later;
    event.Subscribe([&] {
        calls.push_back("killer");
        later.reset();
    });
    later = std::make_unique<Listener>(event, calls, "later");
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "killer"}));
    EXPECT_EQ(event.SubscriberCount(), 2u);

    // Clear during a raise stops it as well.
    calls.clear();
    event.Subscribe([&] {
        calls.push_back("clearer");
        event.Clear();
    });
    later = std::make_unique<Listener>(event, calls, "after clear");
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "killer", "clearer"}));
    later.reset();
    first.reset();  // unsubscribing from a cleared event is harmless
    EXPECT_EQ(event.SubscriberCount(), 0u);
}

// ---- lifecycle ------------------------------------------------------------

TEST_F(LifetimeFaultsTest, DestroyImmediateFromInsideAHookWaitsForTheEndOfTheFrame)
{
    // On its own object from Awake: the object's Awake walk still runs.
    Hooks::nextAwake = [](Hooks& h) { engine::DestroyImmediate(h.GetGameObject()); };
    GameObject& self = GameObject::Create("Self");
    self.AddComponent<Hooks>();
    const Ref<GameObject> selfRef(&self);
    EXPECT_TRUE(selfRef) << "destroyed while its Awake was being walked";

    // On the parent from a child's OnDestroy, while the parent's tree is
    // being taken apart for the child's own DestroyImmediate.
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", &parent);
    GameObject::Create("Sibling", &parent).AddComponent<Hooks>();
    child.AddComponent<Hooks>().onDestroy = [&parent](Hooks&) { engine::DestroyImmediate(parent); };
    const Ref<GameObject> parentRef(&parent);
    const Ref<GameObject> childRef(&child);
    engine::DestroyImmediate(child);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(parentRef);

    // And from a parent's OnDestroy on the object itself.
    GameObject& whole = GameObject::Create("Whole");
    GameObject::Create("Part", &whole).AddComponent<Hooks>().onDestroy = [&whole](Hooks&) {
        engine::DestroyImmediate(whole);
    };
    const Ref<GameObject> wholeRef(&whole);
    engine::DestroyImmediate(whole);
    EXPECT_FALSE(wholeRef);

    Rt().Frame();
    EXPECT_FALSE(selfRef);
    EXPECT_FALSE(parentRef);
    EXPECT_EQ(Rt().GetScene().RootCount(), 0u);
}

TEST_F(LifetimeFaultsTest, ObjectsMadeFromOnDestroyWhileTheRuntimeShutsDownAreDroppedQuietly)
{
    int made = 0;
    GameObject& object = GameObject::Create("Maker");
    object.AddComponent<Hooks>().onDestroy = [&made](Hooks&) {
        GameObject& late = GameObject::Create("Late");
        late.AddComponent<Hooks>().onDestroy = [&made](Hooks&) { ++made; };
        ++made;
    };
    runtime.reset();
    // The late object was made, and never woke, so it got no OnDestroy.
    EXPECT_EQ(made, 1);
    EXPECT_THAT(log->Messages(engine::LogLevel::Exception), testing::IsEmpty());
    runtime = std::make_unique<engine::Runtime>();
}

// ---- current instances ----------------------------------------------------

TEST_F(LifetimeFaultsTest, CurrentInstancesMayBeDestroyedInCreationOrder)
{
    enginetest::TemporaryFolder temporary{"addonshelf-current"};
    std::filesystem::create_directories(temporary / "A");
    std::filesystem::create_directories(temporary / "B");
    auto first = std::make_unique<engine::ResourceCache>(temporary / "A");
    auto second = std::make_unique<engine::ResourceCache>(temporary / "B");
    EXPECT_EQ(engine::ResourceCache::Current(), second.get());
    first.reset();
    EXPECT_EQ(engine::ResourceCache::Current(), second.get());
    second.reset();
    EXPECT_EQ(engine::ResourceCache::Current(), nullptr);

    engine::Runtime* const fixtureRuntime = runtime.get();
    auto other = std::make_unique<engine::Runtime>();
    EXPECT_EQ(&engine::Runtime::Current(), other.get());
    runtime.reset();  // the older one goes first
    ASSERT_TRUE(engine::Runtime::HasCurrent());
    EXPECT_EQ(&engine::Runtime::Current(), other.get());
    GameObject::Create("InOther");
    EXPECT_EQ(other->GetScene().RootCount(), 1u);
    other.reset();
    EXPECT_FALSE(engine::Runtime::HasCurrent());
    (void)fixtureRuntime;
    runtime = std::make_unique<engine::Runtime>();
}

// ---- posting from other threads -------------------------------------------

TEST_F(LifetimeFaultsTest, PostingAfterTheRuntimeIsGoneDropsTheWork)
{
    engine::MainThreadPoster poster = Rt().GetExecutor().Poster();
    std::atomic<bool> isGone{false};
    std::atomic<int> refused{0};
    std::atomic<int> ran{0};
    auto captured = std::make_shared<int>(0);
    std::thread thread([&, poster] {
        // Posts until well after the runtime has gone.
        for (int i = 0; i < 100000 && refused.load() < 100; ++i) {
            if (!poster.Post([&ran, captured] { ran.fetch_add(1); })) {
                refused.fetch_add(1);
            }
            if (isGone.load()) {
                std::this_thread::yield();
            }
        }
    });
    Rt().Frame();
    runtime.reset();
    isGone.store(true);
    thread.join();
    EXPECT_GE(refused.load(), 1);
    EXPECT_TRUE(poster.IsClosed());
    // Every refused or dropped action was destroyed with what it held.
    EXPECT_EQ(captured.use_count(), 1);
    EXPECT_FALSE(engine::MainThreadPoster().Post([] {}));
    runtime = std::make_unique<engine::Runtime>();
}

}  // namespace
