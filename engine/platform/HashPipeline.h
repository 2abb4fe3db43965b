// SHA-256 of a download on a thread of its own, so that hashing overlaps
// with receiving and writing instead of adding to them. The transfer hands
// over whole batches in file order and takes empty ones back; a small,
// fixed pool of batches bounds the memory, and the transfer waits for a
// free one only when the hasher is behind by the whole pool.
//
// Used by one transfer on its worker thread; the hashing thread is joined
// when the pipeline goes.
#pragma once

#include "engine/platform/Sha256.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class HashPipeline {
public:
    static constexpr std::size_t kPoolSize = 4;

    explicit HashPipeline(std::size_t batchSize);
    ~HashPipeline();
    HashPipeline(const HashPipeline&) = delete;
    HashPipeline& operator=(const HashPipeline&) = delete;

    std::size_t BatchSize() const { return _batchSize; }
    // An empty batch to fill (waits while every batch is being hashed).
    std::unique_ptr<char[]> Take();
    // Hashes the first `size` bytes of `batch` after everything before it;
    // the batch goes back to the pool afterwards.
    void Hash(std::unique_ptr<char[]> batch, std::size_t size);
    // Hashes bytes at once, after everything handed over so far.
    void HashNow(const char* data, std::size_t size);
    // The digest of everything handed over, as lowercase hex; starts again.
    std::string Finish();
    // Forgets everything handed over (a file that starts again).
    void Reset();

private:
    struct Piece {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
    };
    void Run();
    void Drain(std::unique_lock<std::mutex>& lock);

    const std::size_t _batchSize;
    Sha256 _hash;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Piece> _queue;
    std::vector<std::unique_ptr<char[]>> _free;
    std::size_t _made = 0;
    bool _isBusy = false;
    bool _isStopping = false;
    std::thread _thread;
};

}  // namespace engine
