#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace ll {

class Node;

// A list of listeners. Listeners added or removed while it is invoked take
// effect from the next invocation.
template <typename... Args>
class UIEvent {
  public:
    using Fn = std::function<void(Args...)>;
    int AddListener(Fn fn) {
        listeners_.push_back({++nextId_, std::make_shared<const Fn>(std::move(fn))});
        return nextId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    size_t listenerCount() const { return listeners_.size(); }
    void Invoke(Args... args) const {
        // Runs a snapshot, so that a listener changing the list (or closing
        // the event's owner) does not disturb this call. The functions are
        // shared, so a press takes no copy of them and, with a few
        // listeners, no heap at all.
        const size_t n = listeners_.size();
        if (n <= INLINE_LISTENERS) {
            std::array<std::shared_ptr<const Fn>, INLINE_LISTENERS> copy;
            for (size_t i = 0; i < n; ++i) copy[i] = listeners_[i].fn;
            for (size_t i = 0; i < n; ++i)
                if (*copy[i]) (*copy[i])(args...);
            return;
        }
        std::vector<std::shared_ptr<const Fn>> copy;
        copy.reserve(n);
        for (const Entry& e : listeners_) copy.push_back(e.fn);
        for (const auto& fn : copy)
            if (*fn) (*fn)(args...);
    }

  private:
    static constexpr size_t INLINE_LISTENERS = 8;
    struct Entry {
        int id;
        std::shared_ptr<const Fn> fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 0;
};

// What a UI handler learns about the pointer. Positions are canvas units.
struct PointerEventData {
    int64_t pointerId = 0;
    Vec2 position{};
    Vec2 delta{};  // since the last event of this pointer
    Vec2 pressPosition{};
    Vec2 windowPosition{};
    Node* pressed = nullptr;   // the node that took the down
    Node* dragging = nullptr;  // the node receiving drag events, once dragging
    bool eligibleForClick = false;
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace ll
