/*
 * Raises events whose handlers write to captured locals, then compares those locals with the
 * expected calls. The cases cover call order, raising with nobody subscribed, handlers that change
 * the list in the middle of a raise, and subscriptions tied to a scope. The last test does the
 * same work from four threads at once and reads the plain counters only after joining them.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Event;
using engine::ScopedSubscription;
using engine::SubscriptionId;

TEST(EventTest, RaisesEverySubscriberInOrderUntilUnsubscribed)
{
    Event<int, const std::string&> event;
    std::vector<std::string> calls;
    const SubscriptionId first =
        event.Subscribe([&](int n, const std::string& s) { calls.push_back("first " + std::to_string(n) + s); });
    event.Subscribe([&](int n, const std::string& s) { calls.push_back("second " + std::to_string(n) + s); });
    event.Invoke(1, "a");
    event.Unsubscribe(first);
    event.Unsubscribe(first);  // twice does nothing
    event.Invoke(2, "b");
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1a", "second 1a", "second 2b"}));
    EXPECT_EQ(event.SubscriberCount(), 1u);
}

TEST(EventTest, RaisingWithoutSubscribersDoesNothing)
{
    Event<> event;
    EXPECT_FALSE(event.HasSubscribers());
    event.Invoke();
    // Nothing has been subscribed here, so this id matches no handler and the call must simply
    // return.
    event.Unsubscribe(SubscriptionId{12345});
    event.Clear();
    event.Invoke();
}

TEST(EventTest, HandlerMayUnsubscribeItselfDuringTheRaise)
{
    Event<> event;
    std::vector<std::string> calls;
    // Captured by reference, because the id exists only once Subscribe has returned; the handler
    // reads it later, during the raise.
    SubscriptionId self;
    event.Subscribe([&] { calls.push_back("before"); });
    self = event.Subscribe([&] {
        calls.push_back("once");
        event.Unsubscribe(self);
    });
    event.Subscribe([&] { calls.push_back("after"); });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "once", "after", "before", "after"}));
}

TEST(EventTest, HandlerAddedDuringTheRaiseRunsFromTheNextRaise)
{
    Event<> event;
    int added = 0;
    event.Subscribe([&] {
        if (added == 0) {
            // The new handler must not run in the raise that adds it, or the -1 set next would
            // already be 0 at the check.
            event.Subscribe([&] { ++added; });
            added = -1;
        }
    });
    event.Invoke();
    EXPECT_EQ(added, -1);
    // Any value but 0 keeps the outer handler from subscribing again, so the second raise adds
    // exactly one: 1 becomes 2.
    added = 1;
    event.Invoke();
    EXPECT_EQ(added, 2);
}

TEST(EventTest, ScopedSubscriptionUnsubscribesAndOutlivesItsEvent)
{
    int calls = 0;
    // Declared outside the event's block so that it is still alive when the event is destroyed.
    ScopedSubscription outer;
    {
        Event<> event;
        {
            ScopedSubscription scoped(event, [&] { ++calls; });
            EXPECT_TRUE(scoped.IsActive());
            event.Invoke();
        }
        event.Invoke();
        EXPECT_FALSE(event.HasSubscribers());

        outer = ScopedSubscription(event, [&] { ++calls; });
        ScopedSubscription moved = std::move(outer);
        EXPECT_FALSE(outer.IsActive());
        event.Invoke();
        outer = std::move(moved);
        EXPECT_TRUE(outer.IsActive());
    }
    EXPECT_FALSE(outer.IsActive());
    outer.Reset();  // the event is gone: nothing to do, nothing to crash
    EXPECT_EQ(calls, 2);
}

// Several threads subscribe, raise and unsubscribe at once. Run under the
// tsan preset this checks the handler list for data races; in every build it
// checks that each thread's own handler saw each of its own raises.
TEST(EventTest, ThreadsSubscribeRaiseAndUnsubscribeConcurrently)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    Event<int> event;
    std::atomic<int> stable{0};
    const SubscriptionId always = event.Subscribe([&](int) { stable.fetch_add(1, std::memory_order_relaxed); });
    std::vector<int> ownCalls(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                std::atomic<int> mine{0};
                const SubscriptionId id = event.Subscribe([&mine, t](int who) {
                    // Another thread may be raising while this round ends, so its calls return
                    // here without touching mine, a local of the round.
                    if (who == t) {
                        mine.fetch_add(1, std::memory_order_relaxed);
                    }
                });
                event.Invoke(t);
                event.Unsubscribe(id);
                // Each thread writes just its own element, so the vector needs no lock.
                ownCalls[static_cast<std::size_t>(t)] += mine.load();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    event.Unsubscribe(always);
    // Subscribed before the threads start and removed after they join, this handler sees all 4 *
    // 300 = 1200 raises.
    EXPECT_EQ(stable.load(), kThreads * kRounds);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(ownCalls[static_cast<std::size_t>(t)], kRounds) << "thread " << t;
    }
    EXPECT_FALSE(event.HasSubscribers());
}

}  // namespace
