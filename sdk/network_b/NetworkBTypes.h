// The vocabulary of network B's service: error codes with names, how a
// shown ad ended, where the banner sits, and the listener contracts through
// which the service answers. Every listener and callback is called on the
// main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sdk::network_b {

enum class InitializationError { Internal, InvalidArgument, Offline };
enum class LoadError { NotInitialized, NoFill, Offline, InvalidPlacement, Internal };
enum class ShowError { NotInitialized, NotReady, AlreadyShowing, PlaybackFailed, InvalidPlacement };
// How a shown ad ended: watched to the end, or left early through its skip
// button.
enum class CompletionState { Completed, Skipped };
enum class BannerPosition { BottomCenter, TopCenter };

// The code's name as the service documents it ("NoFill").
std::string_view ErrorName(InitializationError error);
std::string_view ErrorName(LoadError error);
std::string_view ErrorName(ShowError error);
std::string_view ErrorName(CompletionState state);

class IInitializationListener {
public:
    virtual ~IInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class ILoadListener {
public:
    virtual ~ILoadListener() = default;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, LoadError error, const std::string& message) = 0;
};

class IShowListener {
public:
    virtual ~IShowListener() = default;
    virtual void OnShowFailure(const std::string& placementId, ShowError error, const std::string& message) = 0;
    virtual void OnShowStart(const std::string& placementId) = 0;
    virtual void OnShowClick(const std::string& placementId) = 0;
    virtual void OnShowComplete(const std::string& placementId, CompletionState state) = 0;
};

// The privacy marks the service puts on its requests: ads that are not
// personalised, and treatment as directed at children.
struct RequestPrivacy {
    bool isNonPersonalized = false;
    bool isChildDirected = false;
    bool operator==(const RequestPrivacy&) const = default;
};

// One request that reached the simulated network, as recorded.
struct RequestRecord {
    std::string placementId;
    RequestPrivacy privacy;
};

struct BannerLoadOptions {
    // Called after each successful load (the first, and every refresh).
    std::function<void()> loadCallback;
    // Called with the reason when a load fails.
    std::function<void(const std::string& message)> errorCallback;
};

}  // namespace sdk::network_b
