/*
 * Shows a long list with only the cells near the viewport, recycling those that leave it. Drags,
 * the wheel, inertia and direct calls meet in SetScrollOffset, which clamps the offset and calls
 * Rebind. Rebind works out the visible rows, moves cells between bound_ and spare_, has the source
 * fill newly bound ones and places them all. ReloadData must be called when the source's data
 * changes, since scrolling alone does not refill bound rows.
 */
#include "engine/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace ll {

void ScrollList::Awake() {
    if (!node().GetComponent<UIRect>()) node().AddComponent<UIRect>();
    if (!node().GetComponent<RectMask>()) node().AddComponent<RectMask>();
    // Drags between and beside cells must land on the list.
    if (!node().GetComponent<Graphic>()) node().AddComponent<Image>()->color = Color::Clear();
}

// The source is kept as a plain pointer and called during later scrolling, so it must outlive its
// use here or be replaced by null. Spare cells are kept across sources, so a new source may be
// handed cells that the old one created.
void ScrollList::SetSource(IScrollListSource* source) {
    source_ = source;
    ReloadData();
}

void ScrollList::ReloadData() {
    count_ = source_ ? std::max(0, source_->GetCellCount()) : 0;
    // A shorter list may end above the old offset. This path does not raise onValueChanged.
    offset_ = Clamp(offset_, 0, maxScroll());
    Rebind(true);
}

float ScrollList::viewportHeight() const {
    auto* r = node().GetComponent<UIRect>();
    if (!r) return 0;
    r->Refresh();
    return r->size().y;
}

// Rows have one gap fewer than their count: 10 rows of 40 with spacing 5 and paddings of 10 make
// 20 + 400 + 45 = 465. A viewport of 200 then scrolls by at most 265.
float ScrollList::contentHeight() const {
    if (count_ <= 0) return paddingTop + paddingBottom;
    return paddingTop + paddingBottom + count_ * cellHeight + (count_ - 1) * spacing;
}

float ScrollList::maxScroll() const {
    return std::max(0.0f, contentHeight() - viewportHeight());
}

// 1 is the top and 0 the bottom; a list that fits its viewport reports 1.
float ScrollList::verticalNormalizedPosition() const {
    float m = maxScroll();
    return m <= 0 ? 1.0f : 1.0f - offset_ / m;
}

void ScrollList::SetVerticalNormalizedPosition(float v) {
    SetScrollOffset((1.0f - Clamp01(v)) * maxScroll());
}

void ScrollList::SetScrollOffset(float offset) {
    float clamped = Clamp(offset, 0, maxScroll());
    bool changed = clamped != offset_;
    offset_ = clamped;
    // Rebinds before the event, so listeners find the cells of the new position through CellAt.
    Rebind(false);
    if (changed) onValueChanged.Invoke(verticalNormalizedPosition());
}

void ScrollList::ScrollToIndex(int index) {
    // Otherwise a running glide would carry the list away from the row.
    velocity_ = 0;
    SetScrollOffset(std::max(0, index) * Stride());
}

// Answers only for rows that have a cell now; others give null even if the index is valid.
Node* ScrollList::CellAt(int index) const {
    for (auto& b : bound_)
        if (b.index == index) return b.cell;
    return nullptr;
}

int ScrollList::IndexOfCell(const Node* cell) const {
    for (auto& b : bound_)
        if (b.cell == cell) return b.index;
    return -1;
}

Node* ScrollList::TakeCell() {
    if (!spare_.empty()) {
        Node* c = spare_.back();
        spare_.pop_back();
        return c;
    }
    if (!source_) return nullptr;
    Node* c = source_->CreateCell(*this, GetNode());
    if (!c) return nullptr;
    if (c->parent() != GetNode()) c->SetParent(GetNode(), false);
    if (!c->GetComponent<UIRect>()) c->AddComponent<UIRect>();
    return c;
}

void ScrollList::Place(Node* cell, int index) {
    auto* r = cell->GetComponent<UIRect>();
    // Full width, hanging from the top edge of the viewport.
    r->anchorMin = {0, 1};
    r->anchorMax = {1, 1};
    r->pivot = {0.5f, 1};
    r->sizeDelta = {0, cellHeight};
    // With paddingTop 10, a stride of 45 and an offset of 60, row 2 lands at -(10 + 90) + 60 =
    // -40, which is 40 below the top edge.
    r->SetAnchoredPosition({0, -(paddingTop + index * Stride()) + offset_});
}

void ScrollList::Rebind(bool refillAll) {
    float viewH = viewportHeight();
    lastViewportH_ = viewH;
    int first = 0, last = -1;
    // An empty list, or a stride that cannot be divided by, keeps the range 0 to -1. All cells
    // then go to the spares, and source_ is not touched below, which is what allows it to be null.
    if (count_ > 0 && Stride() > 0) {
        float top = offset_ - paddingTop, bottom = offset_ + viewH - paddingTop;
        // With offset 100, paddingTop 10, a viewport of 200, stride 45 and margin 1, top is 90 and
        // bottom 290. Rows 2 to 6 are in view, and 1 to 7 get cells.
        first = static_cast<int>(std::floor(top / Stride())) - margin;
        last = static_cast<int>(std::floor(bottom / Stride())) + margin;
        first = std::max(first, 0);
        last = std::min(last, count_ - 1);
    }
    first_ = first;
    last_ = last;

    // Cells whose rows left the window go to the spares.
    for (auto it = bound_.begin(); it != bound_.end();) {
        if (it->index >= first && it->index <= last) {
            ++it;
            continue;
        }
        it->cell->SetActive(false);
        spare_.push_back(it->cell);
        it = bound_.erase(it);
    }
    if (refillAll)
        for (auto& b : bound_) source_->FillCell(b.cell, b.index);
    for (int i = first; i <= last; ++i) {
        if (CellAt(i)) continue;
        Node* c = TakeCell();
        // Rows left without a cell are tried again at the next Rebind.
        if (!c) break;
        bound_.push_back({i, c});
        c->SetActive(true);
        Place(c, i);
        source_->FillCell(c, i);
    }
    // Rows that stayed bound must move too, since the offset is part of their position.
    for (auto& b : bound_) Place(b.cell, b.index);
}

void ScrollList::Update() {
    // Follows a viewport that was resized or laid out late.
    if (viewportHeight() != lastViewportH_) {
        offset_ = Clamp(offset_, 0, maxScroll());
        Rebind(false);
    }
    // The wheel is ignored during a drag so that the two do not fight over the offset.
    if (float wheel = Input::wheelDelta(); wheel != 0 && !dragging_) {
        // The wheel scrolls the list under the mouse, if nothing covers it there.
        Graphic* over =
            UISystem::Of(scene()).Raycast(Input::viewport().WindowToCanvas(Input::mousePosition()));
        if (over && (over->GetNode() == GetNode() || over->GetNode()->IsChildOf(GetNode()))) {
            velocity_ = 0;
            SetScrollOffset(offset_ - wheel * (wheelStep > 0 ? wheelStep : Stride()));
        }
    }
    if (dragging_ || !inertia || velocity_ == 0) return;
    float dt = Time::unscaledDeltaTime;
    // decelerationRate is the share of speed left after one second, whatever the frame rate. At
    // 0.135, a speed of 1000 falls to about 367 in half a second.
    velocity_ *= std::pow(decelerationRate, dt);
    // The decay alone would never reach zero, so a crawl below one unit per second is ended.
    if (std::fabs(velocity_) < 1.0f) velocity_ = 0;
    float before = offset_;
    SetScrollOffset(offset_ + velocity_ * dt);
    if (offset_ == before) velocity_ = 0;  // ran into an end
}

void ScrollList::OnBeginDrag(PointerEventData&) {
    dragging_ = true;
    velocity_ = 0;
}

void ScrollList::OnDrag(PointerEventData& e) {
    // Pulling the pointer up moves the rows up: further down the list.
    SetScrollOffset(offset_ + e.delta.y);
    float dt = Time::unscaledDeltaTime;
    // Averages with the previous speed so one uneven frame does not decide the throw: 10 units in
    // 0.02 s is 500, taking the speed from 0 to 250, then to 375. A zero dt is skipped to avoid
    // the division.
    if (dt > 0) velocity_ = Lerp(velocity_, e.delta.y / dt, 0.5f);
}

// With inertia the speed is kept, and Update glides on from it.
void ScrollList::OnEndDrag(PointerEventData&) {
    dragging_ = false;
    if (!inertia) velocity_ = 0;
}

}  // namespace ll
