/*
 * Feeds one running SHA-256 on a worker thread. Batches circulate from Take to the caller, through
 * Hash into the queue, then via Run to the free list. HashNow, Finish and Reset touch the digest
 * from the caller's thread, so they first drain the queue.
 */
#include "engine/platform/HashPipeline.h"

#include <string_view>

namespace engine {

HashPipeline::HashPipeline(std::size_t batchSize) : _batchSize(batchSize)
{
    _thread = std::thread([this] { Run(); });
}

HashPipeline::~HashPipeline()
{
    {
        std::lock_guard lock(_mutex);
        _isStopping = true;
    }
    _changed.notify_all();
    _thread.join();
}

void HashPipeline::Run()
{
    std::unique_lock lock(_mutex);
    while (true) {
        _changed.wait(lock, [this] { return _isStopping || !_queue.empty(); });
        // Stopping takes effect only on an empty queue, so pieces already queued are still hashed
        // before the join.
        if (_queue.empty()) {
            return;
        }
        Piece piece = std::move(_queue.front());
        _queue.pop_front();
        // Set before unlocking: the queue may now be empty although this piece is unhashed, and
        // Drain must keep waiting.
        _isBusy = true;
        lock.unlock();
        // Only this thread touches the digest while a piece is out.
        _hash.Update(std::string_view(piece.data.get(), piece.size));
        lock.lock();
        _isBusy = false;
        _free.push_back(std::move(piece.data));
        _changed.notify_all();
    }
}

std::unique_ptr<char[]> HashPipeline::Take()
{
    std::unique_lock lock(_mutex);
    // Batches are made on demand; with four made and none free, the caller waits.
    if (_free.empty() && _made < kPoolSize) {
        ++_made;
        return std::make_unique<char[]>(_batchSize);
    }
    _changed.wait(lock, [this] { return !_free.empty(); });
    auto batch = std::move(_free.back());
    _free.pop_back();
    return batch;
}

void HashPipeline::Hash(std::unique_ptr<char[]> batch, std::size_t size)
{
    {
        std::lock_guard lock(_mutex);
        _queue.push_back({std::move(batch), size});
    }
    _changed.notify_all();
}

void HashPipeline::Drain(std::unique_lock<std::mutex>& lock)
{
    // Returns with the lock held, so the caller can use the digest.
    _changed.wait(lock, [this] { return _queue.empty() && !_isBusy; });
}

void HashPipeline::HashNow(const char* data, std::size_t size)
{
    std::unique_lock lock(_mutex);
    Drain(lock);
    _hash.Update(std::string_view(data, size));
}

std::string HashPipeline::Finish()
{
    std::unique_lock lock(_mutex);
    Drain(lock);
    return _hash.FinishHex();
}

void HashPipeline::Reset()
{
    std::unique_lock lock(_mutex);
    Drain(lock);
    _hash = Sha256();
}

}  // namespace engine
