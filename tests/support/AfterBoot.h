#pragma once
// For the opt-in picture tests that run the real game scene: a step to run
// once the boot routine is done (open a popup, pause, unlock a weapon).
#include <functional>
#include <utility>

#include "engine/core/Scene.h"
#include "game/framework/Master.h"
#include "game/framework/UIManager.h"

namespace ll::test {

class AfterBoot : public Component {
  public:
    std::function<void(UIManager&)> step;
    void Update() override {
        if (!step || !Master::HasInstance() || !Master::Instance()->isMasterReady) return;
        auto run = std::move(step);
        step = nullptr;
        run(*UIManager::Instance());
    }
};

}  // namespace ll::test
