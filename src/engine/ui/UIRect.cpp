/*
 * Turns a UI node's anchors, pivot and size into a frame: a rectangle in the node's own space plus
 * a transform to canvas units. Refresh asks FrameOf for the parent's frame and FrameOf refreshes
 * the rectangle it finds, so the two recurse up to the top and compute back down. The canvas
 * bounds read the stored frame, so they are as old as the last ComputeFrom.
 */
#include "engine/ui/UIRect.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

namespace ll {

UIFrame UIFrame::Canvas() {
    UIFrame f;
    f.min = {0, 0};
    f.size = {CANVAS_WIDTH, CANVAS_HEIGHT};
    return f;
}

Vec2 UIRect::anchoredPosition() const {
    return node().localPosition();
}

void UIRect::SetAnchoredPosition(Vec2 p) {
    node().SetLocalPosition(p);
}

void UIRect::SetStretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    node().SetLocalPosition({0, 0});
}

void UIRect::Place(Vec2 anchor, Vec2 size, Vec2 position, Vec2 pivotAt) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    pivot = pivotAt;
    node().SetLocalPosition(position);
}

// The anchors cut a reference box out of the parent, and sizeDelta is added to its size. With
// anchors 0 to 1 in a 1920 x 1080 parent at the origin, a sizeDelta of -100 on both axes gives
// 1820 x 980, and a centre pivot without offset lands at (960, 540).
const UIFrame& UIRect::ComputeFrom(const UIFrame& parent) {
    Vec2 refMin = parent.min + Vec2::Scale(parent.size, anchorMin);
    Vec2 refMax = parent.min + Vec2::Scale(parent.size, anchorMax);
    Vec2 span = refMax - refMin;
    frame_.size = span + sizeDelta;
    Vec2 pivotPos = refMin + Vec2::Scale(span, pivot) + anchoredPosition();
    frame_.toCanvas = parent.toCanvas * Affine2::TRS(pivotPos, node().localRotation(), node().localScale());
    // The pivot is the origin of local space, so rotation and scale turn about it; the 1820 x 980
    // box starts at (-910, -490).
    frame_.min = -Vec2::Scale(frame_.size, pivot);
    return frame_;
}

void UIRect::Refresh() {
    ComputeFrom(FrameOf(GetNode() ? node().parent() : nullptr));
}

UIFrame FrameOf(const Node* node) {
    // Up to the root canvas node, which is always the whole reference canvas;
    // a canvas nested in another lays out like any other rectangle.
    for (const Node* n = node; n; n = n->parent()) {
        if (auto* c = n->GetComponent<Canvas>(); c && !c->ParentCanvas()) return UIFrame::Canvas();
        if (auto* r = n->GetComponent<UIRect>()) {
            r->Refresh();
            return r->frame();
        }
    }
    return UIFrame::Canvas();
}

namespace {
// The canvas-space corner of the frame's turned and scaled corners picked by
// `pick` (min or max per axis).
template <typename Pick>
Vec2 CanvasCorner(const UIFrame& f, Pick pick) {
    const Vec2 c[4] = {f.min, {f.max().x, f.min.y}, f.max(), {f.min.x, f.max().y}};
    Vec2 out = f.toCanvas.Apply(c[0]);
    for (const Vec2& p : c) {
        Vec2 q = f.toCanvas.Apply(p);
        out = {pick(out.x, q.x), pick(out.y, q.y)};
    }
    return out;
}
}  // namespace

Vec2 UIRect::CanvasMin() const {
    return CanvasCorner(frame_, [](float a, float b) { return std::min(a, b); });
}

Vec2 UIRect::CanvasMax() const {
    return CanvasCorner(frame_, [](float a, float b) { return std::max(a, b); });
}

}  // namespace ll
