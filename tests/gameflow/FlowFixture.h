#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/services/Analytics.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/RecordStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/ads/GoogleMobileAdsManager.h"
#include "game/ads/RemoteConfigControl.h"
#include "game/data/ConfigAssets.h"
#include "game/data/DataLevel.h"
#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/data/GameLevelAsset.h"
#include "game/data/WeaponAsset.h"
#include "game/framework/AudioManager.h"
#include "game/framework/Cheat.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"
#include "game/framework/UIManager.h"
#include "game/helper/CameraFollow.h"
#include "game/item/ItemManager.h"
#include "game/level/LevelManager.h"
#include "game/level/Spawner.h"
#include "game/map/MapController.h"
#include "game/map/MapManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerParts.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/UiNotification.h"
#include "game/ui/Views.h"
#include "support/SceneDriver.h"
#include "support/TempDir.h"
#include "support/TreeWalk.h"
#include "support/Weapons.h"

namespace ll::test {

// A quiet tone of exactly `seconds`; the content does not matter here.
inline ClipPtr Tone(const std::string& name, float seconds) {
    std::vector<int16_t> pcm(static_cast<size_t>(seconds * AUDIO_SAMPLE_RATE), 800);
    return std::make_shared<AudioClip>(name, std::move(pcm));
}

// Player components that remember what the frame and the controller asked of them.
struct RecordingFireLine : PlayerFireLine {
    int hideAll = 0, wins = 0;
    void HideAll() override { ++hideAll; }
    void OnWin() override { ++wins; }
};
struct RecordingWeapon : PlayerWeapon {
    int clears = 0, deaths = 0, wins = 0, fastReloads = 0;
    void AddDameWp(WeaponType type, float) override {
        if (type == WeaponType::None) ++clears;
    }
    void FastReloadWp() override { ++fastReloads; }
    void OnDead() override { ++deaths; }
    void OnWin() override { ++wins; }
};
struct RecordingHealth : PlayerHealth {
    float regenRate = 0, regenDuration = 0;
    void Regen(float rate, float duration) override {
        regenRate = rate;
        regenDuration = duration;
    }
};
struct RecordingKill : PlayerKill {
    int kills = 0, wins = 0;
    void OnKillEnemy() override { ++kills; }
    void OnWin() override { ++wins; }
};

inline const PlayerAsset& TestPlayerAsset() {
    static const PlayerAsset asset = [] {
        PlayerAsset a;
        a.data.bombIcon = "icon_bomb_test";
        return a;
    }();
    return asset;
}

inline constexpr Vec2 PLAYER_START{-6, 0.5f};

// A player root with a camera anchor, a range marker and the recording components.
inline Node* BuildTestPlayer(Scene& scene, const std::string& name) {
    Node* root = scene.CreateNode(name);
    root->SetActive(false);
    auto* p = root->AddComponent<Player>();
    p->camPoint = scene.CreateNode("camPoint", root);
    p->objRange = scene.CreateNode("objRange", root);
    p->objRange->SetActive(false);
    p->asset = &TestPlayerAsset();
    p->startPos = PLAYER_START;
    p->componentList = {root->AddComponent<RecordingFireLine>(), root->AddComponent<RecordingHealth>(),
                        root->AddComponent<RecordingWeapon>(), root->AddComponent<RecordingKill>()};
    return root;
}

// A player with real health (100 hit points) and nothing else; a fixture adds
// the components it needs after it.
inline Node* BuildHealthPlayer(Scene& scene, const std::string& name) {
    Node* root = scene.CreateNode(name);
    root->SetActive(false);
    auto* p = root->AddComponent<Player>();
    p->asset = &TestPlayerAsset();
    p->startPos = PLAYER_START;
    auto* health = root->AddComponent<PlayerHealth>();
    health->healthColorList = {{Color(1, 0, 0, 1), 0.3f}, {Color(0, 1, 0, 1), 1}};
    p->componentList = {health};
    return root;
}

// Two maps (levels 1-4 and 5 on), each with its own player template.
inline void RegisterTestTemplates() {
    TemplateRegistry& reg = TemplateRegistry::Default();
    for (const char* map : {"gf_map_a", "gf_map_b"})
        reg.Register(map, [map](Scene& s) {
            Node* n = s.CreateNode(map);
            n->SetActive(false);
            n->AddComponent<MapController>();
            return n;
        });
    for (const char* player : {"gf_player_a", "gf_player_b"})
        reg.Register(player, [player](Scene& s) { return BuildTestPlayer(s, player); });
}

// Process-wide services pointed at a fresh folder, and a scene with tweens and
// silent audio whose clock runs in frames of 0.05 s.
class FlowTest : public SceneTest {
  protected:
    void SetUp() override {
        step = 0.05f;
        Time::Reset();
        Audio::SetMasterVolume(1);
        Cheat::isOn = false;
        dir = std::make_unique<TempDir>();
        Prefs::Instance().Open(dir->str());
        Prefs::Instance().DeleteAll();
        store = std::make_unique<RecordStore>(dir->str());
        DataManager::SetStore(store.get());
        DataManager::SetPrefs(nullptr);
        AnalyticsService::Instance().Open(dir->str());
        AdsManager& ads = AdsManager::instance();
        ads.Reset();
        RemoteConfigControl::instance().Reset();
        GoogleMobileAdsManager::instance().Reset();
        AppOpenAdManager::instance().Reset();
        ads.isDebug = true;  // as with --no-ads: these flows are about the game, not its ads
        NewScene();
    }
    void TearDown() override {
        scene.reset();
        AnalyticsService::Instance().Open("");
        DataManager::SetStore(nullptr);
        Prefs::Instance().DeleteAll();
        Time::Reset();
        Log::StopCapture();
        store.reset();
        dir.reset();
    }

    // The game quits (the preferences are written, as at quit) and a new,
    // empty scene starts on the same data folder; the fixture builds on it again.
    void Relaunch() {
        Prefs::Instance().Save();
        scene.reset();
        Time::Reset();
        Prefs::Instance().Open(dir->str());
        NewScene();
    }

    std::filesystem::path DataFile(const std::string& name) const { return *dir / name; }
    std::vector<std::string> AnalyticsLines() const { return ReadLines(DataFile("analytics.jsonl")); }

    // A fresh data folder for every SetUp, so a test may start over with TearDown and SetUp.
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<RecordStore> store;
    AudioSystem* audio = nullptr;

  private:
    void NewScene() {
        scene = std::make_unique<Scene>();
        TweenSystem::Of(*scene);
        audio = scene->AddSystem<AudioSystem>(AudioBackendKind::Null);
    }
};

// The audio manager playing only `clips`: they are in place before it wakes,
// so the authored sound table is never read.
inline AudioManager* AddAudioManager(Scene& scene, std::vector<AudioData> clips) {
    Node* n = scene.CreateNode("AudioManager");
    n->SetActive(false);
    auto* audio = n->AddComponent<AudioManager>();
    audio->audioAsset = std::make_shared<AudioAsset>();
    audio->audioAsset->audioDataSet = std::move(clips);
    n->SetActive(true);
    audio->OnInit();
    return audio;
}

// The camera the game controller and the follow script look for, by its tag.
inline CameraFollow* AddMainCamera(Scene& scene) {
    Node* cam = scene.CreateNode("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    return cam->AddComponent<CameraFollow>();
}

// A screen canvas stretched over the whole window.
inline Node* AddCanvas(Scene& scene) {
    Node* n = scene.CreateNode("Canvas");
    n->AddComponent<UIRect>()->SetStretch();
    n->AddComponent<Canvas>();
    return n;
}

// Views registered with a UI manager the way the game scene does it.
template <typename T, typename Base>
T* AddView(Scene& scene, std::vector<Base*>* list, const char* name) {
    Node* n = scene.CreateNode(name);
    auto* group = n->AddComponent<CanvasGroup>();
    T* v = n->AddComponent<T>();
    if constexpr (std::is_base_of_v<ScreenBase, T>)
        v->cvGroup = group;
    else
        v->canvasGroup = group;
    if (list) list->push_back(v);
    return v;
}

// Shown views block raycasts from the moment they are asked to show.
inline bool Shown(const ScreenBase* s) {
    return s && s->cvGroup->blocksRaycasts;
}
inline bool Shown(const PopupBase* p) {
    return p && p->canvasGroup->blocksRaycasts;
}

inline std::shared_ptr<WeaponAsset> TestArmory() {
    return WeaponsOf({{WeaponType::AKM, false},
                      {WeaponType::GLOCK_17, false},
                      {WeaponType::KNIFE, false},
                      {WeaponType::Rifle, true}});
}

// Levels 1-6; level 2 rewards the locked Rifle, level 3 the owned AKM.
inline std::shared_ptr<GameLevelAsset> TestLevels() {
    auto asset = std::make_shared<GameLevelAsset>();
    for (int lv = 1; lv <= 6; ++lv) {
        GameLevelConfig c;
        c.levelConfig.level = lv;
        if (lv == 2) c.levelConfig.wpUnlock = WeaponType::Rifle;
        if (lv == 3) c.levelConfig.wpUnlock = WeaponType::AKM;
        asset->levelList.push_back(c);
    }
    return asset;
}

inline std::shared_ptr<MapAsset> TestMaps() {
    auto asset = std::make_shared<MapAsset>();
    asset->dataList = {{1, "gf_map_a", "gf_player_a"}, {5, "gf_map_b", "gf_player_b"}};
    return asset;
}

// What every hand-wired game world has: the managers, the home and in-game
// screens and the end-of-level popups, and what tests ask of them.
struct FlowWorld {
    DataManager* data = nullptr;
    PoolManager* pools = nullptr;
    AudioManager* audio = nullptr;
    UIManager* ui = nullptr;
    GameManager* gm = nullptr;
    CameraFollow* follow = nullptr;
    ScreenHome* home = nullptr;
    ScreenInGame* inGame = nullptr;
    PopupUnlockWp* unlock = nullptr;
    PopupWin* win = nullptr;
    PopupLose* lose = nullptr;
    RateUs* rate = nullptr;

    Player* player() const { return gm->GetPlayer(); }
    DataLevel* levels() const { return data->GetData<DataLevel>(); }
    DataPlayer* weapons() const { return data->GetData<DataPlayer>(); }

  protected:
    // The UI manager with the views registered; the caller runs its OnInit.
    void AddViews(Scene& scene) {
        ui = scene.CreateNode("UIManager")->AddComponent<UIManager>();
        home = AddView<ScreenHome>(scene, &ui->arrScreens, "ScreenHome");
        inGame = AddView<ScreenInGame>(scene, &ui->arrScreens, "ScreenInGame");
        unlock = AddView<PopupUnlockWp>(scene, &ui->arrPopups, "PopupUnlockWp");
        win = AddView<PopupWin>(scene, &ui->arrPopups, "PopupWin");
        lose = AddView<PopupLose>(scene, &ui->arrPopups, "PopupLose");
        rate = AddView<RateUs>(scene, &ui->arrPopups, "RateUs");
    }
};

// The game scene's managers, wired as at boot, on the fixture's scene.
struct GameWorld : FlowWorld {
    Light2D* light = nullptr;
    Image* fade = nullptr;

    explicit GameWorld(Scene& scene) {
        RegisterTestTemplates();
        data = DataManager::Create(scene, {TestArmory(), TestLevels(), TestMaps()});
        pools = scene.CreateNode("PoolManager")->AddComponent<PoolManager>();
        audio = AddAudioManager(scene, {{AudioType::BG_MUSIC, Tone("bg", 2)},
                                        {AudioType::PlayerDead, Tone("dead", 0.5f)},
                                        {AudioType::PlayerWin, Tone("win", 0.5f)}});
        light = scene.CreateNode("Global Light")->AddComponent<Light2D>();
        follow = AddMainCamera(scene);
        follow->SetEnabled(false);  // the controller enables it once there is a player
        AddViews(scene);
        ui->OnInit();

        Node* fadeNode = scene.CreateNode("ImgFade");
        fade = fadeNode->AddComponent<Image>();
        fade->color = Color(0, 0, 0, 0);
        fadeNode->SetActive(false);

        gm = GameManager::CreateWithManagers(scene);
        Node* gmNode = &gm->node();
        gm->imgFade = fade;
        gm->mapManager->mapLight = light;
        gm->deadAudio = scene.CreateNode("DeadAudio", gmNode)->AddComponent<AudioSource>();
        gm->deadAudio->clip = Tone("dead_music", 5);
        gm->deadAudio->loop = true;
        gmNode->SetActive(true);
        gm->OnInit();
    }

    template <typename T>
    T* com() const {
        return player()->GetCom<T>();
    }
    void HidePopups() {
        ui->HidePopup<PopupWin>();
        ui->HidePopup<PopupLose>();
        ui->HidePopup<RateUs>();
        ui->HidePopup<PopupUnlockWp>();
    }
};

}  // namespace ll::test
