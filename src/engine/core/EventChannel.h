#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace ll {

// A list of handlers, each filed under a key (usually its owner). Subscribing
// again under the same key replaces the earlier handler, so an object set up
// once per pooled life still holds exactly one subscription. Handlers may
// subscribe and unsubscribe while the channel is being invoked.
template <typename... Args>
class EventChannel {
  public:
    using Handler = std::function<void(Args...)>;

    void Subscribe(const void* key, Handler handler) {
        if (depth_ > 0) {
            // A handler may be running: the change waits until the invocation ends.
            pending_.push_back({key, std::move(handler)});
            return;
        }
        Put(key, std::move(handler));
    }

    void Unsubscribe(const void* key) {
        for (Entry& e : pending_)
            if (e.key == key) e.key = nullptr;
        for (Entry& e : entries_)
            if (e.key == key) e.key = nullptr;
        if (depth_ == 0) Compact();
    }

    void Invoke(Args... args) {
        ++depth_;
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].key && entries_[i].handler) entries_[i].handler(args...);
        if (--depth_ == 0) Compact();
    }

    size_t size() const {
        size_t n = 0;
        for (const Entry& e : entries_) n += e.key ? 1 : 0;
        return n;
    }
    bool Has(const void* key) const {
        for (const Entry& e : entries_)
            if (e.key == key) return key != nullptr;
        return false;
    }
    void Clear() {
        for (Entry& e : entries_) e.key = nullptr;
        pending_.clear();
        if (depth_ == 0) Compact();
    }

  private:
    struct Entry {
        const void* key = nullptr;
        Handler handler;
    };
    void Put(const void* key, Handler handler) {
        if (!key) return;
        for (Entry& e : entries_)
            if (e.key == key) {
                e.handler = std::move(handler);
                return;
            }
        entries_.push_back({key, std::move(handler)});
    }
    void Compact() {
        size_t w = 0;
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].key) {
                if (w != i) entries_[w] = std::move(entries_[i]);
                ++w;
            }
        entries_.resize(w);
        for (Entry& e : pending_) Put(e.key, std::move(e.handler));
        pending_.clear();
    }
    std::vector<Entry> entries_;
    std::vector<Entry> pending_;
    int depth_ = 0;
};

}  // namespace ll
