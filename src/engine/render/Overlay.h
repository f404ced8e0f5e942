#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"

namespace ll {

// The overlays of a scene (UI canvases, debug labels, toasts). The render
// system draws them after the world, in ascending overlayOrder, then in the
// order they were added.
class OverlaySystem : public SceneSystem {
  public:
    static OverlaySystem& Of(Scene& scene) {
        if (auto* s = scene.GetSystem<OverlaySystem>()) return *s;
        return *scene.AddSystem<OverlaySystem>();
    }
    void Add(OverlayDrawer* d) {
        if (std::find(list_.begin(), list_.end(), d) == list_.end()) list_.push_back(d);
    }
    void Remove(OverlayDrawer* d) { std::erase(list_, d); }
    // Sorted copy for drawing, so an overlay may add or remove others while drawn.
    void Collect(std::vector<OverlayDrawer*>& out) const {
        out.assign(list_.begin(), list_.end());
        // A stable insertion sort: a handful of overlays, and std::stable_sort
        // would take a heap buffer every frame.
        for (size_t i = 1; i < out.size(); ++i)
            for (size_t j = i; j > 0 && out[j]->overlayOrder() < out[j - 1]->overlayOrder(); --j)
                std::swap(out[j], out[j - 1]);
    }

  private:
    std::vector<OverlayDrawer*> list_;
};

}  // namespace ll
