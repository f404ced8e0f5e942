#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace ll {

// A small frame-polled recycler: items handed out stay in use until a sweep
// finds them idle; at most one sweep runs per frame. Freed list nodes are kept
// for reuse so the steady state allocates nothing.
template <typename T>
class PoolPolling {
  public:
    explicit PoolPolling(T* templ) : template_(templ) {}
    virtual ~PoolPolling() = default;

    size_t freeCount() const { return freeCount_; }
    size_t inUseCount() const {
        size_t n = 0;
        for (int i = head_; i >= 0; i = links_[i].next) ++n;
        return n;
    }
    int sweeps() const { return sweeps_; }

    // Builds free items (inactive) until `count` exist, with room in the
    // lists for all of them handed out at once, so a busy moment of play
    // does not build them mid-fight.
    void Preload(size_t count) {
        links_.reserve(count);
        nodePool_.reserve(count);
        for (size_t made = freeCount_ + inUseCount(); made < count; ++made) {
            T* item = Create(template_);
            if (!item) return;
            item->node().SetActive(false);
            PushFree(item);
        }
    }

  protected:
    // Whether a handed-out item is still busy.
    virtual bool IsActive(T* item) = 0;
    // A new copy of the template, used when no free item is left.
    virtual T* Create(T* templ) = 0;

    T* Get() {
        if (lastCheckFrame_ != Time::frameCount) {
            lastCheckFrame_ = Time::frameCount;
            Sweep();
        }
        T* item = freeCount_ ? PopFree() : Create(template_);
        if (!item) return nullptr;
        Append(item);
        item->node().SetActive(true);
        return item;
    }

    T* template_;

  private:
    struct Link {
        T* item = nullptr;
        int prev = -1, next = -1;
    };
    void Sweep() {
        ++sweeps_;
        for (int i = head_; i >= 0;) {
            int next = links_[i].next;
            T* item = links_[i].item;
            if (!IsActive(item)) {
                item->node().SetActive(false);
                PushFree(item);
                Unlink(i);
            }
            i = next;
        }
    }
    void Append(T* item) {
        int i;
        if (!nodePool_.empty()) {
            i = nodePool_.back();
            nodePool_.pop_back();
        } else {
            i = static_cast<int>(links_.size());
            links_.emplace_back();
        }
        links_[i] = Link{item, tail_, -1};
        if (tail_ >= 0)
            links_[tail_].next = i;
        else
            head_ = i;
        tail_ = i;
    }
    void Unlink(int i) {
        Link& l = links_[i];
        if (l.prev >= 0)
            links_[l.prev].next = l.next;
        else
            head_ = l.next;
        if (l.next >= 0)
            links_[l.next].prev = l.prev;
        else
            tail_ = l.prev;
        l = Link{};
        nodePool_.push_back(i);
    }

    // The free items, first in first out, in a ring that grows only when full
    // (a deque would take and drop a block every few items as the queue moves).
    void PushFree(T* item) {
        if (freeCount_ == free_.size()) {
            std::vector<T*> grown(std::max<size_t>(8, 2 * free_.size()));
            for (size_t i = 0; i < freeCount_; ++i) grown[i] = free_[(freeHead_ + i) % free_.size()];
            free_ = std::move(grown);
            freeHead_ = 0;
        }
        free_[(freeHead_ + freeCount_) % free_.size()] = item;
        ++freeCount_;
    }
    T* PopFree() {
        T* item = free_[freeHead_];
        freeHead_ = (freeHead_ + 1) % free_.size();
        --freeCount_;
        return item;
    }

    std::vector<T*> free_;
    size_t freeHead_ = 0, freeCount_ = 0;
    std::vector<Link> links_;
    std::vector<int> nodePool_;
    int head_ = -1, tail_ = -1;
    int lastCheckFrame_ = -1;
    int sweeps_ = 0;
};

}  // namespace ll
