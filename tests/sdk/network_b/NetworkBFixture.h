// A scene with a canvas and network B's service on a stepped dispatcher,
// with listeners that write what they hear into one journal.
#pragma once

#include "sdk/network_b/NetworkB.h"
#include "support/UiSceneFixture.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

namespace sdktest {

using Journal = std::vector<std::string>;

// One object hears all three kinds of callback, so the journal keeps their order across
// initialization, loading and showing. The message text is written only for a failed
// initialization; failed loads and shows record the placement and the error name.
class RecordingListener final : public sdk::network_b::IInitializationListener,
                                public sdk::network_b::ILoadListener,
                                public sdk::network_b::IShowListener {
public:
    explicit RecordingListener(Journal& journal) : _journal(journal) {}

    void OnInitializationComplete() override { _journal.push_back("initialized"); }
    void OnInitializationFailed(sdk::network_b::InitializationError error, const std::string& message) override
    {
        _journal.push_back(fmt::format("initialization failed {} ({})", sdk::network_b::ErrorName(error), message));
    }
    void OnAdLoaded(const std::string& placementId) override { _journal.push_back("loaded " + placementId); }
    void OnAdFailedToLoad(const std::string& placementId, sdk::network_b::LoadError error, const std::string&) override
    {
        _journal.push_back(fmt::format("load failed {} {}", placementId, sdk::network_b::ErrorName(error)));
    }
    void OnShowFailure(const std::string& placementId, sdk::network_b::ShowError error, const std::string&) override
    {
        _journal.push_back(fmt::format("show failed {} {}", placementId, sdk::network_b::ErrorName(error)));
    }
    void OnShowStart(const std::string& placementId) override { _journal.push_back("start " + placementId); }
    void OnShowClick(const std::string& placementId) override { _journal.push_back("click " + placementId); }
    void OnShowComplete(const std::string& placementId, sdk::network_b::CompletionState state) override
    {
        _journal.push_back(fmt::format("complete {} {}", placementId, sdk::network_b::ErrorName(state)));
    }

private:
    // Held by reference, so the journal must outlive the listener.
    Journal& _journal;
};

// Answers at once (next frame) unless a test asks for latency.
inline sdk::network_b::NetworkBProfile InstantProfile()
{
    sdk::network_b::NetworkBProfile profile;
    profile.initLatency = 0.0;
    profile.loadLatency = 0.0;
    profile.showLatency = 0.0;
    return profile;
}

// A test calls Start first, since `jobs` is null and `service` empty until then, and then usually
// Initialize before it loads or shows anything.
class NetworkBFixture : public enginetest::UiSceneFixture {
protected:
    void Start(sdk::network_b::NetworkBProfile profile = InstantProfile())
    {
        auto stepped = std::make_unique<sdk::network_b::SteppedDispatcher>();
        // Taken before the move below, which leaves `stepped` empty. The service receives the
        // ownership, so this pointer must not be used once the service is gone.
        jobs = stepped.get();
        service = std::make_unique<sdk::network_b::NetworkB>(std::move(profile), std::move(stepped));
    }
    // Ends the service while the journal, the listener and the scene still exist, whatever order
    // the members are declared in.
    ~NetworkBFixture() override { service.reset(); }

    // Frames with the network's jobs run before each, for `seconds`.
    void Advance(double seconds = 0.0)
    {
        const double end = engine::Time::RealtimeSinceStartup() + seconds;
        // The body runs at least once, so Advance() with no argument still gives two rounds of
        // jobs and frame. An answer that queues more work in the first round can be followed up in
        // the second.
        do {
            jobs->RunAll();
            Rt().Frame();
            jobs->RunAll();
            Rt().Frame();
        } while (engine::Time::RealtimeSinceStartup() < end);
    }

    void Initialize()
    {
        service->Initialize("1234567", true, listener);
        Advance();
        // Drops what initialization wrote, so a test's expected journal starts with its own calls.
        // A test of initialization itself has to call the service directly.
        journal.clear();
    }

    // The journal is not cleared between the two steps, so it holds the entries of the load
    // followed by those of the show. Each wait is the shortest Advance, which suits the zero
    // latencies of InstantProfile.
    void LoadAndShow(const std::string& placement)
    {
        service->Load(placement, listener);
        Advance();
        service->Show(placement, listener);
        Advance();
    }

    // Must stay declared before `listener`, whose initializer binds a reference to it.
    Journal journal;
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>(journal);
    sdk::network_b::SteppedDispatcher* jobs = nullptr;
    std::unique_ptr<sdk::network_b::NetworkB> service;
};

}  // namespace sdktest
