/*
 * Exercises cancellation from both ends: a source that cancels, and the tokens and registrations
 * that hear about it. Most tests register lambdas that append to a local list, cancel, and compare
 * the list, which checks order and number of runs together. Linked sources are tested for the
 * direction in which a cancellation travels. The last two tests use threads, one to make a
 * registration's destruction meet a running callback, the other to make registering race with
 * cancelling.
 */
#include "engine/core/CancellationToken.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::CancellationRegistration;
using engine::CancellationToken;
using engine::CancellationTokenSource;
using engine::OperationCanceled;

TEST(CancellationTokenTest, CancelRunsRegisteredCallbacksOnceInOrder)
{
    CancellationTokenSource source;
    const CancellationToken token = source.Token();
    std::vector<std::string> calls;
    EXPECT_NO_THROW(token.ThrowIfCancellationRequested());
    auto first = token.Register([&] { calls.push_back("first"); });
    auto removed = token.Register([&] { calls.push_back("removed"); });
    auto second = token.Register([&] { calls.push_back("second"); });
    // Disposed before Cancel, so this callback must drop out while its neighbours keep their
    // order.
    removed.Dispose();
    source.Cancel();
    // A repeated Cancel must find nothing left to run, or "first" and "second" would be listed
    // twice.
    source.Cancel();
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_TRUE(source.IsCancellationRequested());
    EXPECT_THROW(token.ThrowIfCancellationRequested(), OperationCanceled);
    auto late = token.Register([&] { calls.push_back("late"); });  // runs at once
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "late"}));
}

TEST(CancellationTokenTest, NoneTokenIsNeverCancelled)
{
    const CancellationToken none = CancellationToken::None();
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
    bool called = false;
    auto registration = none.Register([&] { called = true; });
    registration.Dispose();
    EXPECT_FALSE(called);
}

TEST(CancellationTokenTest, EveryCallbackRunsWhenOneThrows)
{
    CancellationTokenSource source;
    std::vector<std::string> calls;
    auto a = source.Token().Register([&] {
        calls.push_back("a");
        throw std::runtime_error("a failed");
    });
    auto b = source.Token().Register([&] { calls.push_back("b"); });
    auto c = source.Token().Register([&] { throw std::logic_error("c failed"); });
    // The callbacks of a and c throw unrelated types, so this tells which failure Cancel passes
    // on: the first one, and only after b has had its turn.
    EXPECT_THROW(source.Cancel(), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST(CancellationTokenTest, CallbackMayDisposeItsOwnRegistration)
{
    CancellationTokenSource source;
    // Declared ahead of the callback, which captures it by reference and needs it filled in by the
    // time Cancel runs.
    CancellationRegistration registration;
    int calls = 0;
    registration = source.Token().Register([&] {
        ++calls;
        // Runs on the cancelling thread, inside the callback. A Dispose that waited here for the
        // callback to end would wait for itself and hang.
        registration.Dispose();
    });
    source.Cancel();
    EXPECT_EQ(calls, 1);
}

TEST(CancellationTokenTest, LinkedSourceFollowsAnyParentButNotTheOtherWay)
{
    CancellationTokenSource a;
    CancellationTokenSource b;
    auto linked = CancellationTokenSource::CreateLinked({a.Token(), b.Token(), CancellationToken::None()});
    auto other = CancellationTokenSource::CreateLinked({a.Token()});
    // The cancellation must go neither up to the parent a nor across to linked, which shares that
    // parent.
    other->Cancel();
    EXPECT_FALSE(a.IsCancellationRequested());
    EXPECT_FALSE(linked->IsCancellationRequested());
    b.Cancel();
    EXPECT_TRUE(linked->IsCancellationRequested());

    // The parent was cancelled before the link was made, so the new source has to start out
    // cancelled.
    auto fromCancelled = CancellationTokenSource::CreateLinked({b.Token()});
    EXPECT_TRUE(fromCancelled->IsCancellationRequested());

    // A linked source that is gone no longer hears its parent.
    CancellationTokenSource parent;
    CancellationToken childToken;
    {
        auto child = CancellationTokenSource::CreateLinked({parent.Token()});
        // The token outlives its source, so the state it reads below must not belong to the source
        // alone.
        childToken = child->Token();
    }
    parent.Cancel();
    EXPECT_FALSE(childToken.IsCancellationRequested());
}

// The registration's destructor, on another thread than the cancelling
// one, must not return while the callback still runs.
TEST(CancellationTokenTest, DisposeWaitsForACallbackRunningOnAnotherThread)
{
    for (int round = 0; round < 20; ++round) {
        CancellationTokenSource source;
        std::atomic<bool> isRunning{false};
        std::atomic<bool> isDisposing{false};
        std::atomic<bool> isFinished{false};
        // Held by pointer so that reset() picks the exact moment the destructor runs.
        auto registration = std::make_unique<CancellationRegistration>(source.Token().Register([&] {
            isRunning = true;
            while (!isDisposing) {
                std::this_thread::yield();
            }
            // Keeps the callback busy after the disposer was let go. A destructor that did not
            // wait would return with isFinished still false.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            isFinished = true;
        }));
        std::thread canceller([&] { source.Cancel(); });
        // Disposing before the callback has started could withdraw it, and then isFinished would
        // stay false for another reason.
        while (!isRunning) {
            std::this_thread::yield();
        }
        isDisposing = true;
        registration.reset();
        EXPECT_TRUE(isFinished) << "round " << round;
        canceller.join();
    }
}

TEST(CancellationTokenTest, ConcurrentRegisterAndCancelRunEachCallbackExactlyOnce)
{
    for (int round = 0; round < 20; ++round) {
        CancellationTokenSource source;
        std::atomic<int> calls{0};
        // One list per thread, so the appends need no lock. The registrations are kept for the
        // whole round, since destroying one early could withdraw its callback.
        std::vector<CancellationRegistration> registrations[2];
        std::thread registrars[2];
        for (int t = 0; t < 2; ++t) {
            registrars[t] = std::thread([&, t] {
                for (int i = 0; i < 50; ++i) {
                    registrations[t].push_back(source.Token().Register([&] { calls.fetch_add(1); }));
                }
            });
        }
        std::thread canceller([&] { source.Cancel(); });
        for (auto& thread : registrars) {
            thread.join();
        }
        canceller.join();
        // Two threads times 50 registrations. Those made before Cancel run from it and those made
        // after run inside Register, so the sum is 100 however the threads interleave.
        EXPECT_EQ(calls.load(), 100) << "round " << round;
    }
}

}  // namespace
