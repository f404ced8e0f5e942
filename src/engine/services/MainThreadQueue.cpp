/*
 * Collects work from other threads under a mutex and runs it in batches on the thread that calls
 * Drain.
 */
#include "engine/services/MainThreadQueue.h"

namespace ll {

MainThreadQueue& MainThreadQueue::Instance() {
    static MainThreadQueue q;
    return q;
}

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    queued_.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queued_.empty()) return;
        running_.swap(queued_);
    }
    // The lock is released by now, so work may call Post without deadlocking; that goes into
    // queued_, not this batch.
    for (auto& work : running_)
        if (work) work();
    // Kept for its capacity: a frame with work to run allocates nothing more.
    running_.clear();
}

void MainThreadQueue::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    queued_.clear();
}

bool MainThreadQueue::Empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queued_.empty();
}

}  // namespace ll
