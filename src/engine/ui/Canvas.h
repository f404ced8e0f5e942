#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UIRect.h"

namespace ll {

class Graphic;

// Alpha, raycast blocking and interactability for a subtree. Alphas multiply
// down the tree; one group that does not block or is not interactable turns
// that off for everything under it.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;

    void OnDestroy() override;

    // The product of the enabled groups from this node up.
    static float ChainAlpha(const Node* node);
    static bool ChainInteractable(const Node* node);
    static bool ChainBlocksRaycasts(const Node* node);
};

// Clips the drawing and the hit testing of its subtree to its rectangle.
class RectMask : public Component {};

// What a graphic needs to draw itself: the renderer, where the canvas sits in
// the window, the graphic's own layout and the alpha of its groups.
struct UIDrawContext {
    Renderer& renderer;
    const Viewport& viewport;
    const UIFrame& frame;
    float alpha;
    // The active mask clip in window pixels, when there is one.
    bool clipped = false;
    RectI clip{};

    Affine2 CanvasToWindow() const;
    // Local rectangle space of the graphic to window pixels.
    Affine2 LocalToWindow() const { return CanvasToWindow() * frame.toCanvas; }
    Vec2 ToWindow(Vec2 local) const { return LocalToWindow().Apply(local); }
    // Convex polygon in local space, as a triangle fan.
    void FillPolygon(const std::vector<Vec2>& local, Color color) const;
    void FillRect(Vec2 localMin, Vec2 localMax, Color color) const;
    // Narrows the clip to a window rectangle while `draw` runs.
    template <typename F>
    void WithClip(RectI rect, F&& draw) const {
        if (!BeginClip(rect)) return;
        draw();
        EndClip();
    }
    // The two halves of WithClip: false (and no clip set) when nothing of
    // `rect` is left inside the active mask.
    bool BeginClip(RectI rect) const;
    void EndClip() const;
};

// One graphic met during a canvas walk, with what its ancestors made of it.
struct UIVisit {
    Graphic* graphic;
    const UIFrame& frame;
    float alpha;
    bool blocksRaycasts;
    bool masked;     // a mask applies; its canvas-space bounds follow
    Vec2 maskMin{};  // canvas units
    Vec2 maskMax{};
};

// The root of a UI tree, drawn over the world on the 1920 x 1080 reference
// canvas scaled into the letterboxed window. Higher sortOrder draws on top
// and takes pointers first; inside a canvas, later siblings draw over earlier ones.
// A canvas under another one lays out in its parent's rectangles and under
// the groups above it. Without overrideSorting it is drawn and hit tested as
// part of the canvas above; with it, it draws by itself at its own sortOrder
// (lifting a subtree over the rest) and takes pointers only through a
// GraphicRaycaster of its own.
class Canvas : public Component, public OverlayDrawer {
  public:
    int sortOrder = 0;
    bool overrideSorting = false;

    // The nearest canvas above this one's node; nullptr for a root canvas.
    Canvas* ParentCanvas() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    int overlayOrder() const override { return sortOrder; }
    void DrawOverlay(Renderer& renderer) override;

    // Lays out every active rectangle of the tree.
    void UpdateLayout();
    // The topmost graphic under a canvas point that takes raycasts, or nullptr.
    Graphic* Raycast(Vec2 canvasPoint);
    // Visits the active, enabled graphics in draw order, laying out as it goes.
    void Walk(const std::function<void(const UIVisit&)>& visit);

  private:
    void WalkNode(Node* n, const UIFrame& parent, float alpha, bool blocks, bool masked, Vec2 maskMin,
                  Vec2 maskMax, const std::function<void(const UIVisit&)>& visit);
    bool registered_ = false;
    bool nestedWalk_ = false;  // the walk in progress starts inside a parent's layout
};

}  // namespace ll
