// Both ways the stand-in SDK runs its callbacks: stepped by the test, or on
// its own thread in step with the frames. After a frame, exactly the actions
// due by its time have run, in order of their due time.
#include "sdk/network_a/SdkDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using sdk::network_a::SdkDispatcher;

struct Maker {
    const char* name;
    std::function<std::unique_ptr<SdkDispatcher>()> make;
};

std::vector<Maker> Makers()
{
    return {
        {"stepped", [] { return std::make_unique<sdk::network_a::SteppedDispatcher>(); }},
        {"thread in lockstep",
         [] {
             return std::make_unique<sdk::network_a::ThreadDispatcher>(
                 sdk::network_a::ThreadDispatcher::Pace::Lockstep);
         }},
    };
}

TEST(SdkDispatcherTest, AFrameRunsExactlyWhatIsDueByItsTimeInDueOrder)
{
    for (const Maker& maker : Makers()) {
        SCOPED_TRACE(maker.name);
        auto dispatcher = maker.make();
        std::mutex mutex;
        std::vector<int> ran;
        auto record = [&](int id) {
            return [&, id] {
                std::lock_guard lock(mutex);
                ran.push_back(id);
            };
        };
        dispatcher->Post(2.0, record(3));
        dispatcher->Post(0.5, record(1));
        dispatcher->Post(0.5, record(2));
        // An action due now that posts another with no delay: both run in
        // this frame.
        dispatcher->Post(1.0, [&, d = dispatcher.get()] {
            record(10)();
            d->Post(0.0, record(11));
        });
        dispatcher->OnFrame(0.4);
        {
            std::lock_guard lock(mutex);
            EXPECT_TRUE(ran.empty());
        }
        dispatcher->OnFrame(1.0);
        {
            std::lock_guard lock(mutex);
            EXPECT_EQ(ran, (std::vector<int>{1, 2, 10, 11}));
        }
        dispatcher->OnFrame(2.0);
        {
            std::lock_guard lock(mutex);
            EXPECT_EQ(ran, (std::vector<int>{1, 2, 10, 11, 3}));
        }
        dispatcher->Post(1.0, record(99));
        dispatcher->Stop();
        dispatcher->OnFrame(5.0);
        std::lock_guard lock(mutex);
        EXPECT_EQ(ran.size(), 5u) << "nothing runs after Stop";
    }
}

}  // namespace
