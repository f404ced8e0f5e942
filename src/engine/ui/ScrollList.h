#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UIEvents.h"

namespace ll {

class Node;
class ScrollList;

// Feeds a scroll list: how many rows, how to make a cell, what row a cell shows.
class IScrollListSource {
  public:
    virtual ~IScrollListSource() = default;
    virtual int GetCellCount() = 0;
    // A new cell node under `parent`; the list gives it a rectangle if it has none.
    virtual Node* CreateCell(ScrollList& list, Node* parent) = 0;
    // Shows row `index` in a (possibly recycled) cell.
    virtual void FillCell(Node* cell, int index) = 0;
};

// A vertical list of equally tall rows that keeps only the visible cells plus
// `margin` rows on each side, reusing cells as rows scroll in and out. Put it
// on a node with a rectangle (the viewport); it clips to it and catches drags.
// Normalized position 1 shows the top of the list, 0 the bottom.
class ScrollList : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  public:
    float cellHeight = 100;
    float spacing = 0;
    float paddingTop = 0;
    float paddingBottom = 0;
    int margin = 1;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float wheelStep = 0;              // canvas units per wheel notch; 0: one row

    void SetSource(IScrollListSource* source);
    IScrollListSource* source() const { return source_; }
    // The row count or the rows changed: rebinds every visible cell.
    void ReloadData();

    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    // Distance scrolled down from the top, canvas units, 0..maxScroll().
    float scrollOffset() const { return offset_; }
    void SetScrollOffset(float offset);
    float maxScroll() const;
    float contentHeight() const;
    float viewportHeight() const;
    float velocity() const { return velocity_; }
    bool isDragging() const { return dragging_; }
    // Scrolls so that row `index` is at the top (as far as the list allows).
    void ScrollToIndex(int index);

    int count() const { return count_; }
    // The cell showing a row, or nullptr when that row has no cell now.
    Node* CellAt(int index) const;
    // The row a cell shows, -1 for a cell waiting in the spare pool.
    int IndexOfCell(const Node* cell) const;
    // Rows with cells now: [first, last], empty when last < first.
    int firstBound() const { return first_; }
    int lastBound() const { return last_; }
    size_t cellCount() const { return bound_.size() + spare_.size(); }

    UIEvent<float> onValueChanged;  // normalized position

    void Awake() override;
    void Update() override;

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

  private:
    struct Bound {
        int index;
        Node* cell;
    };
    void Rebind(bool refillAll);
    void Place(Node* cell, int index);
    Node* TakeCell();
    float Stride() const { return cellHeight + spacing; }

    IScrollListSource* source_ = nullptr;
    std::vector<Bound> bound_;
    std::vector<Node*> spare_;
    int count_ = 0;
    int first_ = 0, last_ = -1;
    float offset_ = 0;
    float velocity_ = 0;
    bool dragging_ = false;
    float lastViewportH_ = -1;
};

}  // namespace ll
