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
#include "support/SceneDriver.h"

namespace ll::test {

// A scene with one canvas in a 1920 x 1080 window (canvas units are window
// pixels with y flipped), driven through the real input path.
class UiTest : public SceneTest {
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

    Node* canvasNode = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace ll::test
