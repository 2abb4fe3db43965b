// One overlay at a time. Everything that covers the whole app and takes the
// user's attention (a full-screen ad, a consent form, a platform dialog)
// asks the arbiter of its runtime before it shows. The first to ask shows
// at once; whatever asks while one shows waits, in the order asked, and is
// let on when the one before it has closed. A waiting overlay decides for
// itself when its turn comes whether it is still due: one that is not
// releases its turn at once, and the next one gets it. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class OverlayArbiter {
public:
    using Ticket = std::uint64_t;
    // Runs when the overlay's turn comes; the overlay shows itself then,
    // or releases the ticket when it is no longer due.
    using ShowAction = std::function<void(Ticket)>;

    // Asks for a turn. `kind` names the overlay in logs and tests ("ad",
    // "dialog"). `show` runs before Request returns when nothing shows.
    Ticket Request(std::string kind, ShowAction show);
    // The overlay of `ticket` closed, or a waiting one gave up: the next
    // one waiting gets its turn. An unknown or spent ticket does nothing.
    void Release(Ticket ticket);

    // The runtime is going: nothing shows any more, and what waits is
    // dropped without being asked.
    void Close();

    bool IsShowing() const { return _showing.has_value(); }
    // The kind of the overlay on screen, empty when none shows.
    std::string_view ShowingKind() const;
    bool IsShowing(Ticket ticket) const { return _showing && _showing->ticket == ticket; }
    std::size_t WaitingCount() const { return _waiting.size(); }

private:
    struct Entry {
        Ticket ticket = 0;
        std::string kind;
        ShowAction show;
    };

    void ShowNext();

    std::optional<Entry> _showing;
    std::deque<Entry> _waiting;
    Ticket _lastTicket = 0;
    bool _isHandingOver = false;
    bool _isClosed = false;
};

}  // namespace engine
