#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "armory/ArmoryFixture.h"
#include "game/ui/HudWidgets.h"
#include "game/ui/UiNotification.h"

namespace ll::test {

// The game scene's managers with the real HUD and armory on a 1920 x 1080
// canvas, rebuilt from the same data folder by Restart.
class BadgeTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        Input::Reset();
        Input::SetViewport(Viewport::Fit(1920, 1080));
        RegisterTestTemplates();
        TemplateRegistry& reg = TemplateRegistry::Default();
        reg.Register("arm_gun", [](Scene& s) {
            Node* n = s.CreateNode("arm_gun");
            n->AddComponent<WeaponGun>();
            return n;
        });
        reg.Register("arm_melee", [](Scene& s) {
            Node* n = s.CreateNode("arm_melee");
            n->AddComponent<WeaponMelee>();
            return n;
        });
        Build();
    }
    void TearDown() override {
        Time::timeScale = 1;
        Input::Reset();
        FlowTest::TearDown();
    }

    // The game quits (the preferences are written, as at quit) and starts again.
    void Restart() {
        Prefs::Instance().Save();
        scene.reset();
        Time::Reset();
        Input::Reset();
        Input::SetViewport(Viewport::Fit(1920, 1080));
        Prefs::Instance().Open(dir->str());
        scene = std::make_unique<Scene>();
        TweenSystem::Of(*scene);
        audio = scene->AddSystem<AudioSystem>(AudioBackendKind::Null);
        Build();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Frame(1 / 60.0f);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    // From the home screen through the armory into level 1.
    void EnterLevel() {
        ui->HideScreen<ScreenHome>();
        armory->backScreen = home;
        ui->ShowPopup<PopupArmory>();
        Seconds(0.4f);
        armory->btnStartButton->Press();
        Seconds(0.5f);
    }

    Node* Badge(Component* button, const char* name) const {
        return button ? button->node().Find(name) : nullptr;
    }
    Node* HudArmoryButton() const { return hud->node().FindDeep("BtnArmory"); }

    static Vec2 CanvasPivot(const Node* n) {
        auto* r = n->GetComponent<UIRect>();
        r->Refresh();
        return r->frame().toCanvas.Apply({0, 0});
    }
    static Vec2 Win(Vec2 c) { return {c.x, CANVAS_HEIGHT - c.y}; }

    DataManager* data = nullptr;
    AudioManager* audioManager = nullptr;
    UIManager* ui = nullptr;
    GameManager* gm = nullptr;
    ScreenHome* home = nullptr;
    ScreenInGame* hud = nullptr;
    PopupArmory* armory = nullptr;

  private:
    void Build() {
        InputSystem::Of(*scene);
        UISystem::Of(*scene);
        data = DataManager::Create(
            *scene, {ArmoryWeapons(), ArmoryGunInfos(), ArmoryMeleeInfos(), ArmoryLevels(), TestMaps()});
        scene->CreateNode("PoolManager")->AddComponent<PoolManager>();
        audioManager = scene->CreateNode("AudioManager")->AddComponent<AudioManager>();
        auto clips = std::make_shared<AudioAsset>();
        clips->audioDataSet = {{AudioType::BG_MUSIC, Tone("bg", 2)},
                               {AudioType::BG_MUSIC_BackPack, Tone("pack", 2)},
                               {AudioType::CLICK, Tone("click", 0.05f)}};
        audioManager->audioAsset = clips;
        audioManager->OnInit();
        auto* light = scene->CreateNode("Global Light")->AddComponent<Light2D>();
        Node* cam = scene->CreateNode("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        cam->AddComponent<CameraFollow>()->SetEnabled(false);

        Node* canvasNode = scene->CreateNode("Canvas");
        canvasNode->AddComponent<UIRect>()->SetStretch();
        canvasNode->AddComponent<Canvas>();
        ui = scene->CreateNode("UIManager")->AddComponent<UIManager>();
        home = ll::AddView<ScreenHome>(*scene, canvasNode, "ScreenHome", ui);
        hud = BuildScreenInGame(*scene, canvasNode);
        ui->arrScreens.push_back(hud);
        BuildArmoryViews(*scene, canvasNode, ui);
        ui->OnInit();
        armory = ui->GetPopup<PopupArmory>();

        gm = GameManager::CreateWithManagers(*scene);
        gm->mapManager->mapLight = light;
        gm->node().SetActive(true);
        gm->OnInit();
        Frames(20);
    }
};

}  // namespace ll::test
