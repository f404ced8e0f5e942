/*
 * Decides the order in which a scene's renderables are drawn and draws each frame. Renderables
 * register themselves once; Render calls Draw, which has Sort walk the node tree and rebuild
 * drawOrder_, then draws the items through the main camera, the overlays over them and the debug
 * labels last. Preraster does sprite work ahead of time with the same camera matrix. EndOfFrame
 * comes after Render, since it drops the labels that Draw shows.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/DebugLabel.h"
#include "engine/render/Light2D.h"
#include "engine/render/Overlay.h"
#include "engine/render/SpriteRenderer.h"

namespace ll {

// Adds the system the first time it is asked for, so callers need no set-up step.
RenderSystem& RenderSystem::Of(Scene& scene) {
    if (auto* s = scene.GetSystem<RenderSystem>()) return *s;
    return *scene.AddSystem<RenderSystem>();
}

// The index kept in the renderable is its place in registry_, and a negative one means not
// registered; a second call therefore does nothing.
void RenderSystem::Register(Renderable* r) {
    if (r->registryIndex_ >= 0) return;
    r->registryIndex_ = static_cast<int>(registry_.size());
    registry_.push_back(r);
}

// Moves the last item into the gap, so removal needs no search of the registry. The index of r is
// reset last because r may itself be that last item. It leaves drawOrder_ too, so a stale pointer
// cannot be drawn.
void RenderSystem::Unregister(Renderable* r) {
    int i = r->registryIndex_;
    if (i < 0 || i >= static_cast<int>(registry_.size()) || registry_[i] != r) return;
    registry_[i] = registry_.back();
    registry_[i]->registryIndex_ = i;
    registry_.pop_back();
    r->registryIndex_ = -1;
    std::erase(drawOrder_, r);
}

void RenderSystem::AddLight(Light2D* l) {
    if (std::find(lights_.begin(), lights_.end(), l) == lights_.end()) lights_.push_back(l);
}

void RenderSystem::RemoveLight(Light2D* l) {
    std::erase(lights_, l);
}

// Starts from white, or from the last Global light in the list, and adds the point lights in
// reach.
Color RenderSystem::LightAt(Vec2 world) const {
    Color global{1, 1, 1, 1};
    float r = 0, g = 0, b = 0;
    bool any = false;
    for (const Light2D* l : lights_) {
        if (l->type == Light2D::Type::Global) {
            global = {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1};
            continue;
        }
        float d = Vec2::Distance(world, l->node().position());
        // Also covers a radius of zero, which the next line would divide by.
        if (d >= l->radius) continue;
        float f = 1 - d / l->radius;
        // Squared falloff: at distance 1 in a radius of 4 the factor is 0.75 * 0.75 = 0.5625,
        // times the intensity.
        f = f * f * l->intensity;
        r += l->color.r * f;
        g += l->color.g * f;
        b += l->color.b * f;
        any = true;
    }
    if (!any) return global;
    return {std::min(global.r + r, 1.0f), std::min(global.g + g, 1.0f), std::min(global.b + b, 1.0f), 1};
}

// Rebuilds the draw order from nothing. Each entry holds offsets into pathPool_ and levels_, not
// pointers, because both vectors may move while the walk fills them.
void RenderSystem::Sort() {
    entries_.clear();
    pathPool_.clear();
    levels_.clear();
    if (!scene) return;
    // One walk of the active tree in scene order: each node's sibling index and
    // sorting group are found once, not again for every renderer below it.
    // The walk's buffers are members: they keep their capacity from frame to frame.
    std::vector<uint32_t>& path = walkPath_;
    std::vector<GroupAt>& groups = walkGroups_;
    path.clear();
    groups.clear();
    auto visit = [&](auto& self, const Node* n) -> void {
        bool pushedGroup = false;
        for (size_t i = 0; i < n->componentCount(); ++i)
            if (const Component* c = n->componentAt(i);
                (c->kindBits() & KIND_SORTING_GROUP) && c->IsActiveAndEnabled()) {
                // Groups are looked for before the renderables, so one on the same node is sorted
                // inside the group wherever the two components stand.
                groups.push_back({static_cast<const SortingGroup*>(c), static_cast<uint32_t>(path.size())});
                pushedGroup = true;
                break;
            }
        for (size_t i = 0; i < n->componentCount(); ++i) {
            Component* c = n->componentAt(i);
            if (!(c->kindBits() & KIND_RENDERABLE)) continue;
            auto* r = static_cast<Renderable*>(c);
            if (r->registryIndex_ < 0 || !r->IsActiveAndEnabled() || !r->HasContent()) continue;
            Entry e;
            e.r = r;
            e.pathOff = static_cast<uint32_t>(pathPool_.size());
            pathPool_.insert(pathPool_.end(), path.begin(), path.end());
            pathPool_.push_back(static_cast<uint32_t>(i));  // several renderers on one node
            e.pathLen = static_cast<uint32_t>(path.size() + 1);
            e.levelOff = static_cast<uint32_t>(levels_.size());
            // Outermost group first; a group's node path is the renderer's path cut at its length.
            for (const GroupAt& g : groups)
                levels_.push_back({g.g->sortingLayerIndex(), g.g->sortingOrder, g.pathLen});
            levels_.push_back({r->sortingLayerIndex(), r->sortingOrder, e.pathLen});
            e.levelCount = static_cast<uint32_t>(levels_.size()) - e.levelOff;
            entries_.push_back(e);
        }
        for (size_t c = 0; c < n->childCount(); ++c) {
            const Node* child = n->child(c);
            // An inactive or dying child is skipped with all that is below it, yet still uses up
            // its index, so its siblings' paths do not shift.
            if (!child->activeInHierarchy() || child->IsDestroying()) continue;
            path.push_back(static_cast<uint32_t>(c));
            self(self, child);
            path.pop_back();
        }
        if (pushedGroup) groups.pop_back();
    };
    const Node* root = scene->rootNode();
    for (size_t c = 0; c < root->childCount(); ++c) {
        const Node* top = root->child(c);
        if (!top->activeInHierarchy() || top->IsDestroying()) continue;
        path.push_back(static_cast<uint32_t>(c));
        visit(visit, top);
        path.pop_back();
    }
    const uint32_t* pool = pathPool_.data();
    const SortLevel* lv = levels_.data();
    // Compares level by level from the outermost group in: layer, then order, then place in the
    // tree. A whole group sorts as one item: if its order is 5, a renderer outside at order 6 in
    // that layer draws after all its members, whatever their own orders. Two members of one group
    // tie on that level and are settled by the next.
    std::sort(entries_.begin(), entries_.end(), [pool, lv](const Entry& a, const Entry& b) {
        uint32_t n = std::min(a.levelCount, b.levelCount);
        for (uint32_t i = 0; i < n; ++i) {
            const SortLevel& la = lv[a.levelOff + i];
            const SortLevel& lb = lv[b.levelOff + i];
            if (la.layer != lb.layer) return la.layer < lb.layer;
            if (la.order != lb.order) return la.order < lb.order;
            const uint32_t* pa = pool + a.pathOff;
            const uint32_t* pb = pool + b.pathOff;
            uint32_t m = std::min(la.pathLen, lb.pathLen);
            for (uint32_t k = 0; k < m; ++k)
                if (pa[k] != pb[k]) return pa[k] < pb[k];
            if (la.pathLen != lb.pathLen) return la.pathLen < lb.pathLen;
        }
        // Reached when the shared levels all tie, as when a renderer's component index equals the
        // sibling index of a group just below its node; the one with fewer levels draws first.
        return a.levelCount < b.levelCount;
    });
    drawOrder_.clear();
    for (const Entry& e : entries_) drawOrder_.push_back(e.r);
}

// Makes the rasters for the sprites under root, inactive nodes included, and for the extra looks
// as if each were shown at root. Without a renderer or a main camera in this scene the scale is
// unknown, so nothing is done.
void RenderSystem::Preraster(const Node& root, const std::vector<const Sprite*>& looks) {
    Camera* cam = Camera::Main();
    if (!renderer_ || !cam || &cam->scene() != scene) return;
    const Affine2 toScreen = cam->WorldToScreenMatrix(renderer_->viewport());
    auto visit = [&](auto& self, const Node& n) -> void {
        for (size_t i = 0; i < n.componentCount(); ++i) {
            const auto* sr = dynamic_cast<const SpriteRenderer*>(n.componentAt(i));
            if (!sr || !sr->sprite) continue;
            Affine2 m = n.localToWorld();
            // A flip is a scale of -1 along its axis, applied in local space before the node's own
            // transform.
            if (sr->flipX || sr->flipY)
                m = m * Affine2{sr->flipX ? -1.0f : 1.0f, 0, 0, sr->flipY ? -1.0f : 1.0f, 0, 0};
            renderer_->PrerasterSprite(*sr->sprite, toScreen * m);
        }
        for (size_t c = 0; c < n.childCount(); ++c) self(self, *n.child(c));
    };
    visit(visit, root);
    const Affine2 m = toScreen * root.localToWorld();
    for (const Sprite* s : looks)
        if (s) renderer_->PrerasterSprite(*s, m);
}

void RenderSystem::Render() {
    // A frame nothing draws (headless, or a window skipping a frame) needs no sort.
    if (renderer_) Draw();
}

void RenderSystem::EndOfFrame() {
    // Labels were queued for this frame; the next frame queues its own.
    DebugLabel::ClearQueue();
}

void RenderSystem::Draw() {
    Sort();
    if (!renderer_) return;
    Renderer& r = *renderer_;
    const Viewport& vp = r.viewport();
    Camera* cam = Camera::Main();
    // A main camera from another scene counts as none: the frame is cleared to the default colour
    // and only overlays and labels are drawn.
    if (cam && &cam->scene() != scene) cam = nullptr;
    r.BeginFrame(cam ? cam->backgroundColor : Color{0.16f, 0.17f, 0.2f, 1});
    if (cam) {
        r.SetClip(RectI{vp.x, vp.y, vp.w, vp.h});
        DrawContext ctx{r, cam->WorldToScreenMatrix(vp), cam->PixelsPerUnit(vp), *this};
        for (Renderable* item : drawOrder_) {
            // Set again for each item, since the one before may have left another mode.
            r.SetBlendMode(BlendMode::Blend);
            item->Draw(ctx);
        }
        r.SetBlendMode(BlendMode::Blend);
        if (worldDebugDraw) worldDebugDraw(r, ctx.worldToScreen);
        r.ClearClip();
    }
    if (auto* overlays = scene->GetSystem<OverlaySystem>()) {
        std::vector<OverlayDrawer*>& list = overlayList_;
        overlays->Collect(list);
        for (OverlayDrawer* o : list) {
            r.SetBlendMode(BlendMode::Blend);
            o->DrawOverlay(r);
        }
        // Drops a clip an overlay may have left, which would otherwise cut the labels.
        r.ClearClip();
    }
    r.SetBlendMode(BlendMode::Blend);
    DebugLabel::DrawQueued(r);
    r.EndFrame();
}

}  // namespace ll
