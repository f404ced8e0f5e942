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
#include "support/SceneDriver.h"

namespace ll::test {

// The real in-game screen built on a canvas that fills a 1920 x 1080 window,
// so canvas units are window pixels (y flipped); pointers go through the
// real input path.
class HudTest : public SceneTest {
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

    Node* canvasNode = nullptr;
    ScreenInGame* hud = nullptr;
};

}  // namespace ll::test
