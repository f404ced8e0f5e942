#pragma once
// Work handed from other threads (a settings fetch, an ad SDK's callbacks) to
// the main thread, which runs it at a point of its choosing in the frame.
#include <functional>
#include <mutex>
#include <vector>

namespace ll {

class MainThreadQueue {
  public:
    static MainThreadQueue& Instance();

    // Any thread.
    void Post(std::function<void()> work);
    // Main thread: runs what was posted, in order; work posted meanwhile waits
    // for the next call.
    void Drain();
    // Drops what is queued (a scene torn down).
    void Clear();
    bool Empty() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queued_;
    std::vector<std::function<void()>> running_;
};

}  // namespace ll
