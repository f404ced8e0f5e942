/*
 * Keeps the list of enabled cameras and one shared screen viewport, and converts between world
 * units and window pixels. OnEnable and OnDisable maintain the list that Main searches.
 * ScreenToWorld undoes by hand the scale, centre and y flip of WorldToScreenMatrix, so the two
 * must change together.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/Node.h"

namespace ll {
namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> list;
    return list;
}
Viewport& ScreenViewport() {
    static Viewport v = Viewport::Fit(1280, 720);
    return v;
}
}  // namespace

Camera* Camera::Main() {
    auto& list = Cameras();
    for (Camera* c : list)
        if (c->node().CompareTag("MainCamera")) return c;
    return list.empty() ? nullptr : list.front();
}

const Viewport& Camera::Screen() {
    return ScreenViewport();
}

void Camera::SetScreen(const Viewport& v) {
    ScreenViewport() = v;
}

void Camera::OnEnable() {
    auto& list = Cameras();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() {
    std::erase(Cameras(), this);
}

float Camera::PixelsPerUnit(const Viewport& v) const {
    // The floor keeps a zero or negative size from dividing by zero or mirroring the view.
    return static_cast<float>(v.h) / (2.0f * std::max(orthographicSize, 1e-4f));
}

Affine2 Camera::WorldToScreenMatrix(const Viewport& v) const {
    float ppu = PixelsPerUnit(v);
    Vec2 p = node().position();
    float cx = v.x + v.w * 0.5f, cy = v.y + v.h * 0.5f;
    // World y points up and pixels down, hence the negative scale: with size 5.4 and 720 pixels of
    // height, one unit up is about 66.7 pixels less in y.
    return {ppu, 0, 0, -ppu, cx - p.x * ppu, cy + p.y * ppu};
}

Vec2 Camera::WorldToScreen(Vec2 world, const Viewport& v) const {
    return WorldToScreenMatrix(v).Apply(world);
}

Vec2 Camera::ScreenToWorld(Vec2 px, const Viewport& v) const {
    float ppu = PixelsPerUnit(v);
    Vec2 p = node().position();
    float cx = v.x + v.w * 0.5f, cy = v.y + v.h * 0.5f;
    return {p.x + (px.x - cx) / ppu, p.y - (px.y - cy) / ppu};
}

void Camera::WorldBounds(const Viewport& v, Vec2& min, Vec2& max) const {
    Vec2 p = node().position();
    float halfH = orthographicSize, halfW = orthographicSize * static_cast<float>(v.w) / std::max(v.h, 1);
    min = {p.x - halfW, p.y - halfH};
    max = {p.x + halfW, p.y + halfH};
}

}  // namespace ll
