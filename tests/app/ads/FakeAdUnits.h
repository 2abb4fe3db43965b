// Ad units that a test drives by hand: a full-screen unit whose loaded state
// and pending result the test sets, and a banner that reports loaded when
// told to. Both write what is asked of them into a journal.
#pragma once

#include "app/ads/IAds.h"
#include "app/ads/IBanner.h"
#include "engine/core/Event.h"

#include <string>
#include <utility>
#include <vector>

namespace adstest {

using Journal = std::vector<std::string>;

class FakeAd final : public app::ads::IAds {
public:
    FakeAd(std::string name, Journal& journal) : _name(std::move(name)), _journal(journal) {}

    void ShowAd(app::ads::AdsResultAction resultAction) override
    {
        _journal.push_back("show " + _name);
        ++showCount;
        if (!isLoaded) {
            if (resultAction) {
                resultAction(app::ads::AdsResult::NotReady);
            }
            return;
        }
        isLoaded = false;
        _pending = std::move(resultAction);
    }
    bool IsLoaded() const override { return isLoaded; }
    void LoadAd() override { _journal.push_back("load " + _name); }

    bool IsShowing() const { return static_cast<bool>(_pending); }
    // The ad on screen ends with `result`.
    void Finish(app::ads::AdsResult result)
    {
        auto pending = std::exchange(_pending, {});
        if (pending) {
            pending(result);
        }
    }

    bool isLoaded = false;
    int showCount = 0;

private:
    std::string _name;
    Journal& _journal;
    app::ads::AdsResultAction _pending;
};

class FakeBanner final : public app::ads::IBanner {
public:
    FakeBanner(std::string name, Journal& journal) : _name(std::move(name)), _journal(journal) {}

    engine::SubscriptionId SubscribeOnLoadedEvent(LoadedHandler handler) override
    {
        return _onLoaded.Subscribe(std::move(handler));
    }
    void UnsubscribeOnLoadedEvent(engine::SubscriptionId id) override { _onLoaded.Unsubscribe(id); }
    void Show() override
    {
        isVisible = true;
        _journal.push_back("show " + _name);
    }
    void Hide() override
    {
        isVisible = false;
        _journal.push_back("hide " + _name);
    }

    // A load succeeded: the banner hides itself, then tells its listeners.
    void Load()
    {
        isVisible = false;
        _onLoaded.Invoke(*this);
    }
    std::size_t ListenerCount() const { return _onLoaded.SubscriberCount(); }

    bool isVisible = false;

private:
    std::string _name;
    Journal& _journal;
    engine::Event<IBanner&> _onLoaded;
};

}  // namespace adstest
