#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace ll {

// Orthographic side-view camera placed by its node's position. The 16:9 area of
// the window shows 2 * orthographicSize units of height (19.2 x 10.8 by default).
// Screen points are window pixels of the drawable area, origin top-left, y down.
class Camera : public Component {
  public:
    float orthographicSize = 5.4f;  // half height in units
    Color backgroundColor{0.16f, 0.17f, 0.2f, 1};

    // The enabled camera on a node tagged "MainCamera", else the first enabled one.
    static Camera* Main();

    // Where the window's 16:9 area is; the app sets it on every resize.
    static const Viewport& Screen();
    static void SetScreen(const Viewport& v);

    Vec2 ScreenToWorld(Vec2 px) const { return ScreenToWorld(px, Screen()); }
    Vec2 WorldToScreen(Vec2 world) const { return WorldToScreen(world, Screen()); }
    Vec2 ScreenToWorld(Vec2 px, const Viewport& v) const;
    Vec2 WorldToScreen(Vec2 world, const Viewport& v) const;
    float PixelsPerUnit(const Viewport& v) const;
    // World units to window pixels.
    Affine2 WorldToScreenMatrix(const Viewport& v) const;
    // Visible world rectangle (left, bottom) to (right, top).
    void WorldBounds(const Viewport& v, Vec2& min, Vec2& max) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ll
