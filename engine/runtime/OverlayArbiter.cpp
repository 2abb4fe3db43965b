#include "engine/runtime/OverlayArbiter.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

#include <utility>

namespace engine {

OverlayArbiter::Ticket OverlayArbiter::Request(std::string kind, ShowAction show)
{
    ENGINE_ASSERT_MAIN_THREAD();
    const Ticket ticket = ++_lastTicket;
    _waiting.push_back({ticket, std::move(kind), std::move(show)});
    ShowNext();
    return ticket;
}

void OverlayArbiter::Release(Ticket ticket)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (_showing && _showing->ticket == ticket) {
        _showing.reset();
        ShowNext();
        return;
    }
    std::erase_if(_waiting, [ticket](const Entry& entry) { return entry.ticket == ticket; });
}

void OverlayArbiter::Close()
{
    _isClosed = true;
    _waiting.clear();
    _showing.reset();
}

std::string_view OverlayArbiter::ShowingKind() const
{
    return _showing ? std::string_view(_showing->kind) : std::string_view();
}

void OverlayArbiter::ShowNext()
{
    // A show action may release its own turn, or ask for another one; the
    // loop below hands the turn on without growing the stack.
    if (_isClosed) {
        _waiting.clear();
        return;
    }
    if (_isHandingOver) {
        return;
    }
    _isHandingOver = true;
    while (!_showing && !_waiting.empty()) {
        _showing = std::move(_waiting.front());
        _waiting.pop_front();
        const Ticket ticket = _showing->ticket;
        const std::string kind = _showing->kind;
        // The action is moved out: it may release and so end the entry.
        ShowAction show = std::move(_showing->show);
        try {
            if (show) {
                show(ticket);
            }
        } catch (const std::exception& error) {
            Log::ErrorFormat("the {} overlay could not show: {}", kind, error.what());
            Release(ticket);
        }
    }
    _isHandingOver = false;
}

}  // namespace engine
