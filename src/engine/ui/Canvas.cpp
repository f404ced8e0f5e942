/*
 * Runs layout, hit testing and drawing as the same depth-first walk with different visitors. Walk
 * chooses the starting frame, alpha and blocking; WalkNode computes each rectangle from its
 * parent's frame and hands group and mask state down by value, so siblings do not affect each
 * other. Parents are visited before children, which makes visit order the draw order and the last
 * hit the topmost one. The CanvasGroup chain functions gather group state the other way, from one
 * node up to the root.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Overlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UISystem.h"

namespace ll {

void CanvasGroup::OnDestroy() {
    if (auto* ui = scene().GetSystem<UISystem>()) ui->StopFades(*this);
}

// Groups at 0.5 on the node and 0.8 on its parent give 0.4. Disabled groups are skipped, and a
// null node gives 1.
float CanvasGroup::ChainAlpha(const Node* node) {
    float a = 1;
    for (const Node* n = node; n; n = n->parent())
        if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled()) a *= g->alpha;
    return a;
}

bool CanvasGroup::ChainInteractable(const Node* node) {
    for (const Node* n = node; n; n = n->parent())
        if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

bool CanvasGroup::ChainBlocksRaycasts(const Node* node) {
    for (const Node* n = node; n; n = n->parent())
        if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return false;
    return true;
}

Affine2 UIDrawContext::CanvasToWindow() const {
    const Viewport& v = viewport;
    // Canvas y is up and window y is down, hence the negative scale and the offset at the
    // viewport's bottom edge. In a 960 x 540 viewport at the origin, canvas y 0 lands on 540 and y
    // 1080 on 0.
    return {static_cast<float>(v.w) / CANVAS_WIDTH,
            0,
            0,
            -static_cast<float>(v.h) / CANVAS_HEIGHT,
            static_cast<float>(v.x),
            static_cast<float>(v.y + v.h)};
}

void UIDrawContext::FillPolygon(const std::vector<Vec2>& local, Color color) const {
    // Fewer than three points would make the index count below zero or empty.
    if (local.size() < 3) return;
    Color8 col = ToColor8(color);
    if (col.a == 0) return;
    Affine2 m = LocalToWindow();
    int n = static_cast<int>(local.size());
    // A fan of n points has n - 2 triangles that share vertex 0: five points take 9 indices, for
    // (0,1,2), (0,2,3) and (0,3,4).
    Renderer::GeometrySpan s = renderer.Allocate(n, (n - 2) * 3);
    for (int i = 0; i < n; ++i) {
        Vec2 p = m.Apply(local[i]);
        s.vertices[i] = {{p.x, p.y}, col, {0, 0}};
    }
    for (int i = 0; i < n - 2; ++i) {
        s.indices[i * 3] = s.baseVertex;
        s.indices[i * 3 + 1] = s.baseVertex + i + 1;
        s.indices[i * 3 + 2] = s.baseVertex + i + 2;
    }
}

void UIDrawContext::FillRect(Vec2 localMin, Vec2 localMax, Color color) const {
    Affine2 m = LocalToWindow();
    renderer.FillQuad(m.Apply({localMin.x, localMax.y}), m.Apply(localMax), m.Apply({localMax.x, localMin.y}),
                      m.Apply(localMin), color);
}

bool UIDrawContext::BeginClip(RectI rect) const {
    if (clipped) {
        RectI both{};
        // On false no clip was set, so the caller must skip both its drawing and EndClip, as
        // WithClip does.
        if (!Intersect(rect, clip, both)) return false;
        rect = both;
    }
    renderer.SetClip(rect);
    return true;
}

void UIDrawContext::EndClip() const {
    // Goes back to the mask's clip rather than to none, so that later drawing under the same mask
    // stays clipped.
    if (clipped)
        renderer.SetClip(clip);
    else
        renderer.ClearClip();
}

void Canvas::OnEnable() {
    OverlaySystem::Of(scene()).Add(this);
    UISystem::Of(scene()).AddCanvas(this);
    registered_ = true;
}

void Canvas::OnDisable() {
    // OnDestroy calls this again after a normal disable; the flag makes the second call do
    // nothing.
    if (!registered_) return;
    if (auto* o = scene().GetSystem<OverlaySystem>()) o->Remove(this);
    if (auto* ui = scene().GetSystem<UISystem>()) ui->RemoveCanvas(this);
    registered_ = false;
}

void Canvas::OnDestroy() {
    OnDisable();
}

// Starts at the parent and does not look at enabled(), so a disabled canvas above still counts.
Canvas* Canvas::ParentCanvas() const {
    if (!GetNode()) return nullptr;
    for (Node* n = node().parent(); n; n = n->parent())
        if (auto* c = n->GetComponent<Canvas>()) return c;
    return nullptr;
}

void Canvas::WalkNode(Node* n, const UIFrame& parent, float alpha, bool blocks, bool masked, Vec2 maskMin,
                      Vec2 maskMax, const std::function<void(const UIVisit&)>& visit) {
    if (!n->activeInHierarchy()) return;
    if (n != GetNode())
        if (auto* inner = n->GetComponent<Canvas>(); inner && inner->enabled() && inner->overrideSorting)
            return;
    // A root canvas is the whole reference canvas, whatever its rectangle says.
    const bool top = n == GetNode() && !nestedWalk_;
    UIFrame own = top ? UIFrame::Canvas() : parent;
    UIRect* rect = top ? nullptr : n->GetComponent<UIRect>();
    // This call is the layout step itself. A node without a UIRect passes its parent's frame on
    // unchanged.
    if (rect) own = rect->ComputeFrom(parent);
    if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled()) {
        alpha *= g->alpha;
        blocks = blocks && g->blocksRaycasts;
    }
    // Nested masks intersect: x from 0 to 100 inside x from 60 to 200 leaves 60 to 100. The node's
    // own graphics are clipped too, as this runs before they are visited. A root canvas has no
    // rect here, so a mask on it has no effect.
    if (auto* m = n->GetComponent<RectMask>(); m && m->enabled() && rect) {
        Vec2 lo = rect->CanvasMin(), hi = rect->CanvasMax();
        if (masked) {
            lo = {std::max(lo.x, maskMin.x), std::max(lo.y, maskMin.y)};
            hi = {std::min(hi.x, maskMax.x), std::min(hi.y, maskMax.y)};
        }
        masked = true;
        maskMin = lo;
        maskMax = hi;
    }
    for (size_t i = 0; i < n->componentCount(); ++i) {
        auto* g = dynamic_cast<Graphic*>(n->componentAt(i));
        if (!g || !g->enabled()) continue;
        // The visit refers to the local frame, so a visitor must not keep it after returning.
        visit(UIVisit{g, own, alpha, blocks, masked, maskMin, maskMax});
    }
    for (size_t i = 0; i < n->childCount(); ++i)
        WalkNode(n->child(i), own, alpha, blocks, masked, maskMin, maskMax, visit);
}

void Canvas::Walk(const std::function<void(const UIVisit&)>& visit) {
    if (!GetNode()) return;
    Node* above = node().parent();
    // Must be set before WalkNode, which reads it to decide whether this node takes the full
    // canvas or its own rectangle. A nested walk inherits frame, alpha and blocking from above,
    // but starts without a mask.
    nestedWalk_ = above && ParentCanvas();
    if (nestedWalk_)
        WalkNode(GetNode(), FrameOf(above), CanvasGroup::ChainAlpha(above),
                 CanvasGroup::ChainBlocksRaycasts(above), false, {}, {}, visit);
    else
        WalkNode(GetNode(), UIFrame::Canvas(), 1.0f, true, false, {}, {}, visit);
}

void Canvas::UpdateLayout() {
    // The visitor is empty because the rectangles are computed by the walk itself.
    Walk([](const UIVisit&) {});
}

Graphic* Canvas::Raycast(Vec2 p) {
    if (ParentCanvas()) {
        // Inside another canvas: that one's walk meets these graphics, unless
        // this one draws by itself; then only its own raycaster lets pointers in.
        auto* raycaster = node().GetComponent<GraphicRaycaster>();
        if (!overrideSorting || !raycaster || !raycaster->enabled()) return nullptr;
    }
    Graphic* top = nullptr;
    Walk([&](const UIVisit& v) {
        if (!v.blocksRaycasts) return;
        // A control's own graphic always stops the pointer, even while the
        // control is off or its graphic set not to catch: a press on a button
        // in cool-down goes nowhere rather than to what lies behind it.
        if (!v.graphic->raycastTarget && !v.graphic->node().GetComponent<Selectable>()) return;
        if (v.masked && (p.x < v.maskMin.x || p.y < v.maskMin.y || p.x > v.maskMax.x || p.y > v.maskMax.y))
            return;
        // A frame scaled to zero has no inverse and no area to hit.
        if (std::fabs(v.frame.toCanvas.Det()) < 1e-9f) return;
        // The point is taken into the graphic's own space, so rotated and scaled rectangles are
        // tested exactly; the mask test above compares in canvas space.
        Vec2 l = v.frame.toCanvas.Inverse().Apply(p), hi = v.frame.max();
        // Later in draw order is on top.
        if (l.x >= v.frame.min.x && l.y >= v.frame.min.y && l.x <= hi.x && l.y <= hi.y) top = v.graphic;
    });
    return top;
}

void Canvas::DrawOverlay(Renderer& renderer) {
    if (!overrideSorting && ParentCanvas()) return;  // drawn by the canvas above
    // The walk's state in one place: the visitor captures one reference and
    // fits std::function's own storage.
    struct State {
        Renderer& renderer;
        const Viewport& vp;
        bool clipOn = false;
        RectI current{};
    } st{renderer, renderer.viewport()};
    Walk([&st](const UIVisit& v) {
        Renderer& renderer = st.renderer;
        const Viewport& vp = st.vp;
        bool& clipOn = st.clipOn;
        RectI& current = st.current;
        // Returns before the clip is touched, so an invisible graphic causes no clip change.
        if (v.alpha <= 0.001f) return;
        UIDrawContext ctx{renderer, vp, v.frame, v.alpha};
        if (v.masked) {
            UIDrawContext toWin{renderer, vp, v.frame, 1};
            Affine2 m = toWin.CanvasToWindow();
            Vec2 a = m.Apply(v.maskMin), b = m.Apply(v.maskMax);
            ctx.clipped = true;
            // The y flip puts maskMin at the window's lower edge, so the smaller value is the top.
            // In a 960 x 540 viewport at the origin, a mask from y 200 to 800 maps to 440 and 140:
            // top 140, height 300.
            ctx.clip = {static_cast<int>(std::floor(std::min(a.x, b.x))),
                        static_cast<int>(std::floor(std::min(a.y, b.y))),
                        static_cast<int>(std::ceil(std::fabs(b.x - a.x))),
                        static_cast<int>(std::ceil(std::fabs(b.y - a.y)))};
            // Sends the clip only when it changes. This relies on Draw leaving the clip as it
            // found it, which EndClip does for narrowed clips.
            if (!clipOn || ctx.clip != current) {
                renderer.SetClip(ctx.clip);
                current = ctx.clip;
                clipOn = true;
            }
        } else if (clipOn) {
            renderer.ClearClip();
            clipOn = false;
        }
        v.graphic->Draw(ctx);
    });
    // If the last graphic drawn was masked, its clip would otherwise carry over to whatever is
    // drawn next.
    if (st.clipOn) renderer.ClearClip();
}

}  // namespace ll
