#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace ll::test {

// A scene with one canvas in a 1920 x 1080 window (canvas units are window
// pixels with y flipped), and pointer helpers that go through the real input path.
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        scene = std::make_unique<Scene>();
        InputSystem::Of(*scene);
        canvasNode = scene->CreateNode("Canvas");
        canvas = canvasNode->AddComponent<Canvas>();
    }
    void TearDown() override {
        scene.reset();
        Input::Reset();
        Time::Reset();
    }

    // A rectangle with an image, centred at a canvas point (or at an offset
    // from the parent's centre).
    Node* Box(const char* name, Vec2 center, Vec2 size, Node* parent = nullptr) {
        Node* n = scene->CreateNode(name, parent ? parent : canvasNode);
        auto* r = n->AddComponent<UIRect>();
        r->Place(parent ? Vec2{0.5f, 0.5f} : Vec2{0, 0}, size, center);
        n->AddComponent<Image>();
        return n;
    }

    static Vec2 Win(Vec2 canvasPoint) { return {canvasPoint.x, CANVAS_HEIGHT - canvasPoint.y}; }
    void Down(Vec2 c, int64_t id = 1) { Input::InjectPointerDown(id, Win(c)); }
    void Move(Vec2 c, int64_t id = 1) { Input::InjectPointerMove(id, Win(c)); }
    void Up(Vec2 c, int64_t id = 1) { Input::InjectPointerUp(id, Win(c)); }
    void Frame(float dt = 1 / 60.0f) { scene->Frame(dt); }
    void Tap(Vec2 c, int64_t id = 1) {
        Down(c, id);
        Frame();
        Up(c, id);
        Frame();
    }

    std::unique_ptr<Scene> scene;
    Node* canvasNode = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace ll::test
