/*
 * Supplies small hand-made weapon, info and level tables and a fixture that puts the real armory
 * views on a canvas from them. SetUp registers the weapon templates and calls Build, which creates
 * the data first, then the audio, canvas and views, and last the game manager. Tests work through
 * the pointers Build fills in and through helpers that find cells by weapon type. The tables
 * depend on each other: every type in the two order lists has a weapon record, and the records use
 * the template names registered in SetUp.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"
#include "game/ui/InGameHud.h"
#include "game/ui/PopupArmory.h"
#include "game/weapon/WeaponGun.h"
#include "game/weapon/WeaponMelee.h"
#include "gameflow/FlowFixture.h"

namespace ll::test {

// Gun info list order differs from the weapon records on purpose: the armory
// keeps the info list's order for locked guns.
inline const std::vector<WeaponType> GUN_INFO_ORDER = {
    WeaponType::Rifle, WeaponType::AKM, WeaponType::MiniGun, WeaponType::GLOCK_17, WeaponType::DESERT};
// The knife, the one melee weapon ArmoryWeapons leaves unlocked, comes last here but first among
// the melee records.
inline const std::vector<WeaponType> MELEE_INFO_ORDER = {WeaponType::AXE, WeaponType::BASE_BALL_BAT,
                                                         WeaponType::KNIFE};

inline std::shared_ptr<WeaponAsset> ArmoryWeapons() {
    auto asset = std::make_shared<WeaponAsset>();
    // One config shared by all the guns, so a test that changes it through one record changes it
    // for the others too. Melee records get none.
    auto gunConfig = std::make_shared<GunConfig>();
    gunConfig->maxBullet = 10;
    auto add = [&](WeaponType t, bool locked, int uiSize) {
        WeaponConfig w;
        w.weaponType = t;
        w.isLock = locked;
        // All eight sizes differ, so an icon drawn at another weapon's size can be told apart.
        w.uiSize = uiSize;
        w.icon = std::string("Icon_") + ToName(t);
        // These names must match the templates registered in ArmoryTest::SetUp.
        w.weaponPf = IsMelee(t) ? "arm_melee" : "arm_gun";
        if (!IsMelee(t)) w.gunConfig = gunConfig;
        asset->dataList.push_back(w);
    };
    add(WeaponType::AKM, false, 220);
    add(WeaponType::DESERT, false, 160);
    add(WeaponType::GLOCK_17, false, 150);
    add(WeaponType::Rifle, true, 240);
    add(WeaponType::MiniGun, true, 250);
    add(WeaponType::KNIFE, false, 170);
    add(WeaponType::AXE, true, 200);
    add(WeaponType::BASE_BALL_BAT, true, 210);
    return asset;
}

inline std::shared_ptr<GunInfoAsset> ArmoryGunInfos() {
    auto asset = std::make_shared<GunInfoAsset>();
    for (WeaponType t : GUN_INFO_ORDER) {
        GunInfoConfig c;
        c.type = t;
        c.wpName = std::string("Gun ") + ToName(t);
        // The same for each gun and equal to no gun's uiSize in ArmoryWeapons, so mixing up the
        // two sizes gives a different number.
        c.size = 200;
        if (t == WeaponType::AKM) {
            // Each figure different, so a bar or line showing the wrong one stands out.
            c.damage = 50;
            c.rate = 0.6f;
            c.magazineSize = 250;
            c.reCoil = 7.5f;
            c.reloadRate = 0.7f;
            c.stoppingPower = 12;
            c.discription = "Holds its line.";
        }
        asset->dataList.push_back(c);
    }
    return asset;
}

inline std::shared_ptr<MeleeInfoAsset> ArmoryMeleeInfos() {
    auto asset = std::make_shared<MeleeInfoAsset>();
    for (WeaponType t : MELEE_INFO_ORDER) {
        MeleeInfoConfig c;
        c.type = t;
        c.wpName = std::string("Melee ") + ToName(t);
        // The knife alone gets figures; the other melee weapons keep the config's defaults apart
        // from type and name.
        if (t == WeaponType::KNIFE) {
            c.discription = "A blade for the knife";
            c.damage = 30;
            c.rate = 1.5f;
            c.range = "0.4m";
            c.knockBackPower = 80;
        }
        asset->dataList.push_back(c);
    }
    return asset;
}

// Level 4 wins the Rifle, level 2 the axe; nothing wins the minigun.
inline std::shared_ptr<GameLevelAsset> ArmoryLevels() {
    auto asset = std::make_shared<GameLevelAsset>();
    // Levels count from 1 while the list counts from 0, so level 4 sits at index 3.
    for (int lv = 1; lv <= 6; ++lv) {
        GameLevelConfig c;
        c.levelConfig.level = lv;
        if (lv == 4) c.levelConfig.wpUnlock = WeaponType::Rifle;
        if (lv == 2) c.levelConfig.wpUnlock = WeaponType::AXE;
        asset->levelList.push_back(c);
    }
    return asset;
}

// The game scene's managers and the real armory, HUD and details views built
// on a canvas that fills a 1920 x 1080 window (canvas units are pixels), in
// frames of 1/60 s; Restart builds them again on the same data folder.
class ArmoryTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        // Set before Build, whose closing frames should already run at this step.
        step = DISPLAY_FRAME;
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
        // Time scale, input and viewport are global and outlive the scene, so they are put back
        // here for the next test.
        Time::timeScale = 1;
        Input::Reset();
        Input::SetViewport(Viewport::Fit(1920, 1080));
        FlowTest::TearDown();
    }

    // The game quits and starts again.
    void Restart() {
        // Build assigns the fixture's pointers again. Copies a test took before the restart still
        // refer to the old run and must not be used. The templates registered in SetUp are relied
        // on again, not registered anew.
        Relaunch();
        Build();
    }

    // The way the home screen's continue button opens the armory.
    void OpenFromHome() {
        ui->HideScreen<ScreenHome>();
        // Set before the popup is shown, so the armory already knows which screen to go back to
        // when it opens.
        armory->backScreen = home;
        ui->ShowPopup<PopupArmory>();
        Run(0.4f);
    }

    DataPlayer* weapons() const { return data->GetData<DataPlayer>(); }
    PlayerWeapon* playerWeapon() const {
        // The player is looked up on each call and may not exist, in which case the result is
        // null; callers must allow for that.
        Player* p = gm->GetPlayer();
        return p ? p->GetCom<PlayerWeapon>() : nullptr;
    }

    // The visible cell that shows `type`, or nullptr.
    template <typename Cell, typename List>
    static Cell* CellOf(List* list, WeaponType type) {
        // Inactive cells are passed over even when their config matches, so a result means the
        // cell is active in the hierarchy. The first match wins.
        for (Cell* c : list->Cells())
            if (c->node().activeInHierarchy() && c->config.type == type) return c;
        return nullptr;
    }
    ItemSelectGun* GunCell(WeaponType t) const { return CellOf<ItemSelectGun>(armory->selectGun, t); }
    ItemSelectMelee* MeleeCell(WeaponType t) const { return CellOf<ItemSelectMelee>(armory->selectMelee, t); }

    template <typename Config>
    static std::vector<WeaponType> Types(const std::vector<Config>& list) {
        // Reduces a config list to its types in the same order, ready to compare with
        // GUN_INFO_ORDER or MELEE_INFO_ORDER.
        std::vector<WeaponType> types;
        for (const Config& c : list) types.push_back(c.type);
        return types;
    }

    // Judged by whether the group takes input, not by its alpha, so a fade does not affect the
    // answer.
    static bool Shows(const CanvasGroup* g) { return g && g->blocksRaycasts; }
    static bool Visible(const Component* c) { return c && c->node().activeInHierarchy() && c->enabled(); }

    std::string Music() const {
        // Names the clip on the music source, or gives an empty string without a source or clip.
        // It does not tell whether the source is playing.
        auto* m = audioManager->musicSource;
        return m && m->clip ? m->clip->name() : "";
    }

    DataManager* data = nullptr;
    AudioManager* audioManager = nullptr;
    Light2D* light = nullptr;
    Canvas* canvas = nullptr;
    UIManager* ui = nullptr;
    GameManager* gm = nullptr;
    ScreenHome* home = nullptr;
    ScreenInGame* hud = nullptr;
    PopupArmory* armory = nullptr;
    PopupGunInfo* gunInfo = nullptr;
    PopupMeleeInfo* meleeInfo = nullptr;

  private:
    void Build() {
        // Input left over from an earlier run is dropped before the new UI is created.
        Input::Reset();
        Input::SetViewport(Viewport::Fit(1920, 1080));
        InputSystem::Of(*scene);
        UISystem::Of(*scene);
        data = DataManager::Create(
            *scene, {ArmoryWeapons(), ArmoryGunInfos(), ArmoryMeleeInfos(), ArmoryLevels(), TestMaps()});
        scene->CreateNode("PoolManager")->AddComponent<PoolManager>();
        audioManager = AddAudioManager(*scene, {{AudioType::BG_MUSIC, Tone("bg", 2)},
                                                {AudioType::BG_MUSIC_BackPack, Tone("pack", 2)},
                                                {AudioType::CLICK, Tone("click", 0.05f)}});
        light = scene->CreateNode("Global Light")->AddComponent<Light2D>();
        AddMainCamera(*scene)->SetEnabled(false);

        Node* canvasNode = AddCanvas(*scene);
        canvas = canvasNode->GetComponent<Canvas>();
        ui = scene->CreateNode("UIManager")->AddComponent<UIManager>();
        home = ll::AddView<ScreenHome>(*scene, canvasNode, "ScreenHome", ui);
        hud = BuildScreenInGame(*scene, canvasNode);
        // BuildScreenInGame is not given the UI manager, unlike the other view builders here, so
        // the HUD is listed by hand. This has to happen before OnInit.
        ui->arrScreens.push_back(hud);
        BuildArmoryViews(*scene, canvasNode, ui);
        // Called once all the views exist; the popup pointers are fetched from the manager
        // afterwards.
        ui->OnInit();
        armory = ui->GetPopup<PopupArmory>();
        gunInfo = ui->GetPopup<PopupGunInfo>();
        meleeInfo = ui->GetPopup<PopupMeleeInfo>();

        gm = GameManager::CreateWithManagers(*scene);
        // The map light is handed over before the node is activated and OnInit runs, so that it is
        // in place for both.
        gm->mapManager->mapLight = light;
        gm->node().SetActive(true);
        gm->OnInit();
        // Lets 20 frames pass, a third of a second, before the test body starts.
        Frames(20);
    }
};

}  // namespace ll::test
