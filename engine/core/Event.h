// Multicast notification without return value.
//
// Subscribing and unsubscribing replace the handler list as a whole (a
// copy swapped in under a short lock), and raising takes the current list
// once and calls it outside the lock, so a handler may subscribe or
// unsubscribe - itself included - while the event is being raised, from any
// thread. Handlers added during a raise are called from the next raise on;
// a handler removed during a raise (by an earlier handler, say one that
// destroys the component owning a later one) is not called by that raise
// any more. A handler removed from another thread while it is being called
// finishes that call.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

// Identifies one subscription of one event. Zero is "no subscription".
struct SubscriptionId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const SubscriptionId&) const = default;
};

namespace detail {
std::uint64_t NextSubscriptionId();

// Type-erased unsubscribe target, so a scoped subscription can outlive or
// be outlived by its event safely.
class EventCore {
public:
    virtual ~EventCore() = default;
    virtual void Remove(SubscriptionId id) = 0;
};
}  // namespace detail

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _core(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    SubscriptionId Subscribe(Handler handler) { return _core->Add(std::move(handler)); }
    void Unsubscribe(SubscriptionId id) { _core->Remove(id); }
    void Clear() { _core->Reset(); }

    // The arguments are copied once on purpose: a handler may change or
    // destroy what the caller passed, and the later handlers still get it.
    void Invoke(Args... args) const  // NOLINT(performance-unnecessary-value-param)
    {
        const auto list = _core->Snapshot();
        if (!list) {
            return;
        }
        for (const auto& entry : *list) {
            if (!entry->isRemoved.load(std::memory_order_acquire)) {
                entry->handler(args...);
            }
        }
    }

    bool HasSubscribers() const
    {
        const auto list = _core->Snapshot();
        return list && !list->empty();
    }
    std::size_t SubscriberCount() const
    {
        const auto list = _core->Snapshot();
        return list ? list->size() : 0;
    }

private:
    friend class ScopedSubscription;
    std::weak_ptr<detail::EventCore> CoreHandle() const { return _core; }

    // Entries are shared between the lists of successive changes, so that
    // removing one marks it in every snapshot a raise may be walking.
    struct Entry {
        Entry(SubscriptionId entryId, Handler entryHandler) : id(entryId), handler(std::move(entryHandler)) {}
        SubscriptionId id;
        Handler handler;
        std::atomic<bool> isRemoved{false};
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    struct Core final : detail::EventCore {
        // NOTE: a mutex rather than std::atomic<std::shared_ptr>: the lock is
        // held only to copy or swap the pointer, and the standard library's
        // atomic shared pointer is not understood by the thread sanitizer.
        mutable std::mutex mutex;
        std::shared_ptr<const List> handlers;

        std::shared_ptr<const List> Snapshot() const
        {
            std::lock_guard lock(mutex);
            return handlers;
        }

        SubscriptionId Add(Handler handler)
        {
            const SubscriptionId id{detail::NextSubscriptionId()};
            std::lock_guard lock(mutex);
            auto copy = handlers ? std::make_shared<List>(*handlers) : std::make_shared<List>();
            copy->push_back(std::make_shared<Entry>(id, std::move(handler)));
            handlers = std::move(copy);
            return id;
        }

        void Remove(SubscriptionId id) override
        {
            std::shared_ptr<const List> old;  // released outside the lock
            std::lock_guard lock(mutex);
            if (!handlers) {
                return;
            }
            auto copy = std::make_shared<List>();
            copy->reserve(handlers->size());
            bool found = false;
            for (const auto& entry : *handlers) {
                if (entry->id == id) {
                    entry->isRemoved.store(true, std::memory_order_release);
                    found = true;
                } else {
                    copy->push_back(entry);
                }
            }
            if (found) {
                old = std::exchange(handlers, std::move(copy));
            }
        }

        void Reset()
        {
            std::shared_ptr<const List> old;
            std::lock_guard lock(mutex);
            old = std::exchange(handlers, nullptr);
            if (old) {
                for (const auto& entry : *old) {
                    entry->isRemoved.store(true, std::memory_order_release);
                }
            }
        }
    };

    std::shared_ptr<Core> _core;
};

// Unsubscribes when it goes out of scope; safe if the event is gone first.
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    template <class... Args>
    ScopedSubscription(Event<Args...>& event, typename Event<Args...>::Handler handler)
        : _core(event.CoreHandle()), _id(event.Subscribe(std::move(handler)))
    {
    }
    ScopedSubscription(ScopedSubscription&& other) noexcept
        : _core(std::move(other._core)), _id(std::exchange(other._id, {}))
    {
    }
    ScopedSubscription& operator=(ScopedSubscription&& other) noexcept
    {
        if (this != &other) {
            Reset();
            _core = std::move(other._core);
            _id = std::exchange(other._id, {});
        }
        return *this;
    }
    ~ScopedSubscription() { Reset(); }

    void Reset()
    {
        if (auto core = _core.lock(); core && _id) {
            core->Remove(_id);
        }
        _core.reset();
        _id = {};
    }
    bool IsActive() const { return _id && !_core.expired(); }

private:
    std::weak_ptr<detail::EventCore> _core;
    SubscriptionId _id;
};

}  // namespace engine
