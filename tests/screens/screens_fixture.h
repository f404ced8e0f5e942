#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"
#include "game/data/WeaponAsset.h"
#include "game/player/PlayerAbility.h"
#include "game/player/PlayerHealth.h"
#include "gameflow/FlowFixture.h"

namespace ll::test {

// Counts the level starts the game controller hands the player.
struct StartCounter : PlayerComponent {
    int starts = 0;
    void OnStartLevel() override { ++starts; }
};

// Stands in for the armory: shows and hides, nothing more.
struct StandInArmory : PopupArmory {
    std::string GetName() const override { return "PopupArmory"; }
    void OnInit() override { PopupBase::OnInit(); }
    void OnShow() override { PopupBase::OnShow(); }
    void OnHide() override { PopupBase::OnHide(); }
};

inline constexpr const char* SCREENS_PLAYER = "sc_player";

// A player with real health, the ability slot and the counter.
inline Node* BuildScreensPlayer(Scene& scene) {
    Node* root = BuildHealthPlayer(scene, SCREENS_PLAYER);
    auto& list = root->GetComponent<Player>()->componentList;
    list.push_back(root->AddComponent<PlayerAbility>());
    list.push_back(root->AddComponent<StartCounter>());
    return root;
}

inline std::shared_ptr<GameLevelAsset> Levels(int count) {
    auto asset = std::make_shared<GameLevelAsset>();
    for (int lv = 1; lv <= count; ++lv) {
        GameLevelConfig c;
        c.levelConfig.level = lv;
        asset->levelList.push_back(c);
    }
    return asset;
}

// The armory's guns; the Rifle is locked in TestArmory.
inline std::shared_ptr<GunInfoAsset> GunInfo() {
    auto asset = std::make_shared<GunInfoAsset>();
    for (WeaponType t : {WeaponType::AKM, WeaponType::GLOCK_17, WeaponType::Rifle}) {
        GunInfoConfig g;
        g.type = t;
        asset->dataList.push_back(g);
    }
    return asset;
}

struct ScreensOptions {
    int levels = 23;
    bool trialOffer = false;  // register a trial-gun popup
};

// The real home, level-list and end-of-level layouts on a canvas that fills a
// 1920 x 1080 window (canvas units are window pixels, y flipped), with the
// game controller, the level and map managers and a player, booted in the
// game's order. Pointers go through the real input path.
class ScreensTest : public FlowTest {
  protected:
    void TearDown() override {
        Input::Reset();
        FlowTest::TearDown();
    }

    void Boot(ScreensOptions o = {}) {
        Input::Reset();
        InputSystem::Of(*scene);
        UISystem::Of(*scene);
        RegisterTestTemplates();
        TemplateRegistry::Default().Register(SCREENS_PLAYER, [](Scene& s) { return BuildScreensPlayer(s); });
        auto maps = std::make_shared<MapAsset>();
        maps->dataList = {{1, "gf_map_a", SCREENS_PLAYER}};
        data = DataManager::Create(*scene, {TestArmory(), Levels(o.levels), maps, GunInfo()});
        scene->CreateNode("PoolManager")->AddComponent<PoolManager>();
        AddAudioManager(*scene, {{AudioType::BG_MUSIC, Tone("bg", 1)},
                                 {AudioType::CLICK, Tone("click", 0.1f)},
                                 {AudioType::Star, Tone("star", 0.1f)},
                                 {AudioType::Health, Tone("heal", 0.1f)},
                                 {AudioType::PlayerDead, Tone("dead", 0.1f)}});

        Node* canvas = AddCanvas(*scene);
        ui = scene->CreateNode("UIManager")->AddComponent<UIManager>();
        BuildHomeViews(*scene, canvas, ui);
        inGame = ll::AddView<ScreenInGame>(*scene, canvas, "ScreenInGame", ui);
        armory = ll::AddView<StandInArmory>(*scene, canvas, "PopupArmory", ui);
        BuildEndPopups(*scene, canvas, ui);
        offer = o.trialOffer ? ll::AddView<PopupTestWp>(*scene, canvas, "PopupTestWp", ui) : nullptr;

        gm = GameManager::CreateWithManagers(*scene);
        gm->node().SetActive(true);

        ui->OnInit();
        gm->OnInit();
        home = ui->GetScreen<ScreenHome>();
        list = ui->GetScreen<ScreenLevel>();
        win = ui->GetPopup<PopupWin>();
        lose = ui->GetPopup<PopupLose>();
        revive = ui->GetPopup<PopupRevive>();
        gift = ui->GetPopup<PopupGift>();
        ability = ui->GetPopup<PopupAbility>();
        ASSERT_TRUE(home && list && win && lose && revive && gift && ability);
        ASSERT_NE(gm->GetPlayer(), nullptr);
    }

    // The player in a running level, the in-game screen up.
    void PlayLevel(int level) {
        gm->levelManager->SetLevel(level);
        ui->HideScreen<ScreenHome>();
        ui->ShowScreen<ScreenInGame>();
        gm->StartLevel();
    }

    DataLevel* levels() const { return data->GetData<DataLevel>(); }
    Player* player() const { return gm->GetPlayer(); }
    PlayerHealth* health() const { return player()->GetCom<PlayerHealth>(); }
    int starts() const { return player()->GetCom<StartCounter>()->starts; }
    int currentLevel() const { return gm->levelManager->GetLevel(); }

    DataManager* data = nullptr;
    UIManager* ui = nullptr;
    GameManager* gm = nullptr;
    ScreenHome* home = nullptr;
    ScreenLevel* list = nullptr;
    ScreenInGame* inGame = nullptr;
    StandInArmory* armory = nullptr;
    PopupWin* win = nullptr;
    PopupLose* lose = nullptr;
    PopupRevive* revive = nullptr;
    PopupGift* gift = nullptr;
    PopupAbility* ability = nullptr;
    PopupTestWp* offer = nullptr;
};

}  // namespace ll::test
