#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "game/ui/InGameHud.h"

namespace ll::test {

// The real in-game screen built on a canvas that fills a 1920 x 1080 window,
// so canvas units are window pixels (y flipped); pointers go through the
// real input path.
class HudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        scene = std::make_unique<Scene>();
        InputSystem::Of(*scene);
        TweenSystem::Of(*scene);
        UISystem::Of(*scene);
        canvasNode = scene->CreateNode("Canvas");
        canvasNode->AddComponent<UIRect>()->SetStretch();
        canvasNode->AddComponent<Canvas>();
        hud = BuildScreenInGame(*scene, canvasNode);
        hud->OnInit();
        hud->OnShow();
        Run(0.4f);
    }
    void TearDown() override {
        scene.reset();
        Input::Reset();
        Time::Reset();
    }

    void Frame(float dt = 1 / 60.0f) { scene->Frame(dt); }
    // Frames of 1/60 s until `seconds` of real time have passed.
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) Frame();
    }

    // The centre of a node's rectangle in canvas units.
    static Vec2 CenterOf(const Node* n) {
        auto* r = n->GetComponent<UIRect>();
        r->Refresh();
        return (r->CanvasMin() + r->CanvasMax()) * 0.5f;
    }
    static Vec2 Win(Vec2 c) { return {c.x, CANVAS_HEIGHT - c.y}; }
    void Down(Vec2 c, int64_t id = 1) { Input::InjectPointerDown(id, Win(c)); }
    void Up(Vec2 c, int64_t id = 1) { Input::InjectPointerUp(id, Win(c)); }
    void Tap(const Node* n, int64_t id = 1) {
        Vec2 c = CenterOf(n);
        Down(c, id);
        Frame();
        Up(c, id);
        Frame();
    }

    std::unique_ptr<Scene> scene;
    Node* canvasNode = nullptr;
    ScreenInGame* hud = nullptr;
};

}  // namespace ll::test
