#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ll {

// The rectangle a UI node lays out in: parent's rectangle (or the whole
// canvas), its transform to canvas units, and the rectangle in its own space.
struct UIFrame {
    Affine2 toCanvas{};
    Vec2 min{};               // local lower-left corner
    Vec2 size{1920, 1080};    // local width and height
    static UIFrame Canvas();  // the whole 1920 x 1080 reference
    Vec2 max() const { return min + size; }
};

// Rectangle layout of a UI node, relative to the nearest ancestor rectangle.
// The anchored position is the node's local position (so tweens that move
// nodes move UI too); local rotation and scale turn and scale about the pivot.
class UIRect : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // Fills the parent rectangle, inset by nothing.
    void SetStretch();
    // Point anchor at `anchor` of the parent, a fixed size, pivot and offset.
    void Place(Vec2 anchor, Vec2 size, Vec2 position = {}, Vec2 pivotAt = {0.5f, 0.5f});

    // Last computed layout (Canvas::UpdateLayout or Refresh).
    const UIFrame& frame() const { return frame_; }
    Vec2 size() const { return frame_.size; }
    // Axis-aligned bounds in canvas units.
    Vec2 CanvasMin() const;
    Vec2 CanvasMax() const;
    Vec2 CanvasToLocal(Vec2 p) const { return frame_.toCanvas.Inverse().Apply(p); }

    // Recomputes this rectangle (and its ancestors') now.
    void Refresh();
    // Layout from the parent's frame; returns the frame children lay out in.
    const UIFrame& ComputeFrom(const UIFrame& parent);

  private:
    UIFrame frame_{};
};

// The frame a node's children lay out in: the node's own rectangle, the nearest
// ancestor's when it has none, the whole canvas at the top.
UIFrame FrameOf(const Node* node);

}  // namespace ll
