#include "game/framework/GameManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/bomb/RocketController.h"
#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/data/SaveKey.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/boss/BossBase.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/framework/AudioManager.h"
#include "game/framework/PoolManager.h"
#include "game/framework/UIManager.h"
#include "game/helper/CameraFollow.h"
#include "game/item/ItemManager.h"
#include "game/level/LevelManager.h"
#include "game/level/Spawner.h"
#include "game/map/MapManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerParts.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/UiNotification.h"
#include "game/ui/Views.h"

namespace ll {

GameManager* GameManager::CreateWithManagers(Scene& scene) {
    Node* gmNode = scene.CreateNode("GameManager");
    gmNode->SetActive(false);  // wired before Awake
    auto* gm = gmNode->AddComponent<GameManager>();
    gm->spawner = scene.CreateNode("Spawner", gmNode)->AddComponent<Spawner>();
    gm->mapManager = scene.CreateNode("MapManager", gmNode)->AddComponent<MapManager>();
    gm->itemManager = scene.CreateNode("ItemManager", gmNode)->AddComponent<ItemManager>();
    gm->levelManager = scene.CreateNode("LevelManager", gmNode)->AddComponent<LevelManager>();
    gm->tutorialManager = scene.CreateNode("TutorialManager", gmNode)->AddComponent<TutorialManager>();
    gm->uiNotification = scene.CreateNode("UiNotification", gmNode)->AddComponent<UiNotification>();
    MapManager* maps = gm->mapManager;
    gm->levelManager->loadLevelMap = [maps](int level) { maps->LoadLevel(level); };
    return gm;
}
namespace {
CameraFollow* MainFollower() {
    Camera* cam = Camera::Main();
    return cam ? cam->node().GetComponent<CameraFollow>() : nullptr;
}
}  // namespace

void GameManager::OnInit() {
    if (spawner) spawner->OnInits();
    if (mapManager) mapManager->OnInits();
    if (itemManager) itemManager->OnInits();
    if (levelManager) levelManager->OnInis();
    if (uiNotification) uiNotification->OnInits();
    if (tutorialManager) {
        TutorialManager::CheckStoredFlags();
        if (tutorialManager->IsPassTutUse2rdWp())
            tutorialManager->Clear();
        else if (!tutorialManager->IsPassTutorial())
            tutorialManager->OnInits();
    }
    OnPlayerUpdate();
    if (auto* am = AudioManager::Instance()) am->AddAudioSound(deadAudio);
}

void GameManager::ChangePlayer(const std::string& pf) {
    auto* pm = PoolManager::Instance();
    if (player) pm->DespawnObject(player->GetNode());
    player = nullptr;
    Node* n = pm->SpawnObject(pf);
    if (!n) return;
    n->SetParent(nullptr, true);
    player = n->GetComponent<Player>();
    if (!player) {
        Log::Error("Template {} has no Player", pf);
        return;
    }
    player->OnInit();
    OnPlayerUpdate();
}

void GameManager::OnPlayerUpdate() {
    if (!player) return;
    if (CameraFollow* f = MainFollower()) {
        f->target = player->camPoint ? player->camPoint : player->GetNode();
        f->SetEnabled(true);
    }
    if (auto* ui = UIManager::Instance())
        if (auto* s = ui->GetScreen<ScreenInGame>()) s->SetBombIcon(player->GetConfig().bombIcon);
}

void GameManager::StartLevel() {
    CancelSequence();
    if (!isEndGame) {
        OnStartLevel();
        return;
    }
    state_ = LevelState::Leaving;
    FadeScreen([this] { OnStartLevel(); });
}

void GameManager::CancelSequence() {
    ++run_;
    Tween::Kill(&run_);
}

void GameManager::SequenceCall(float delay, std::function<void()> fn) {
    Tween::DelayedCall(delay, InRun(std::move(fn))).SetUpdate(UpdateType::Real).SetTarget(&run_);
}

std::function<void()> GameManager::InRun(std::function<void()> fn) {
    return [this, run = run_, fn = std::move(fn)] {
        if (run == run_ && fn) fn();
    };
}

void GameManager::ResetHud(bool takesPresses) {
    auto* ui = UIManager::HasInstance() ? UIManager::Instance() : nullptr;
    auto* hud = ui ? ui->GetScreen<ScreenInGame>() : nullptr;
    if (!hud) return;
    if (takesPresses) hud->ClosePause();
    hud->TakePresses(takesPresses);
}

void GameManager::FadeScreen(std::function<void()> callback) {
    if (!imgFade) {
        if (callback) callback();
        return;
    }
    Image* img = imgFade;
    img->node().SetActive(true);
    img->color.a = 0;
    Tween::Kill(img);
    Tween::To([img] { return img->color.a; }, [img](float a) { img->color.a = a; }, 1.0f, transactionDuration,
              img)
        .SetUpdate(UpdateType::Real)
        .SetEase(Ease::Linear)
        .OnComplete([callback] {
            if (callback) callback();
        });
    Tween::To([img] { return img->color.a; }, [img](float a) { img->color.a = a; }, 0.0f, transactionDuration,
              img)
        .SetUpdate(UpdateType::Real)
        .SetEase(Ease::Linear)
        .SetDelay(2 * transactionDuration)
        .OnComplete([img] { img->node().SetActive(false); });
}

void GameManager::BeginRun() {
    CancelSequence();
    state_ = LevelState::Playing;
    isEndGame = false;
    // Whatever froze the last level (its pause panel, a popup) is gone now.
    SetTimeScale(1);
    ResetHud(true);
}

void GameManager::OnStartLevel() {
    int level = levelManager ? levelManager->GetLevel() : 1;
    BeginRun();
    SetAudioDead(false);
    if (player) player->StartLevel();
    if (itemManager) itemManager->ClearItem();
    ClearLevel();
    if (spawner) spawner->SpawnLevel(level);
    if (CameraFollow* f = MainFollower()) f->ForceUpdate();
    if (auto* ui = UIManager::Instance())
        if (auto* s = ui->GetScreen<ScreenInGame>()) s->UpdateLevel();
}

void GameManager::SetAudioDead(bool isPlay) {
    auto* am = AudioManager::Instance();
    if (isPlay) {
        if (deadAudio) deadAudio->Play();
        if (am) am->SetVolunmRateMusic(0.5f);
    } else {
        if (deadAudio) deadAudio->Stop();
        if (am) am->SetVolunmRateMusic(1);
    }
}

void GameManager::OnEnemyDead(Enemy* e) {
    if (player)
        if (auto* k = player->GetCom<PlayerKill>()) k->OnKillEnemy();
    if (e) e->SetSortingOrder(deadLayer);
}

void GameManager::OnZombieDead(Zombie* zombie) {
    if (spawner) spawner->OnZombieDead(zombie);
    OnEnemyDead(zombie);
}

void GameManager::OnBossDead(BossBase* boss) {
    if (spawner) spawner->OnBossDead(boss);
    OnEnemyDead(boss);
}

void GameManager::OnWin() {
    if (isEndGame) return;
    isEndGame = true;
    state_ = LevelState::Ending;
    ResetHud(false);
    AdsManager::instance().SetDone();
    RemoveWpTest();
    currentLevel = levelManager ? levelManager->GetLevel() : 1;
    if (levelManager && levelManager->GetHightLevel() < currentLevel) {
        auto& an = AnalyticsManager::instance();
        an.LogLevelCompleteEvent(std::to_string(currentLevel));
        an.LogEventCheckPoint(currentLevel);
        an.SetUserproperties(std::to_string(currentLevel + 1));
    }
    if (levelManager) levelManager->PassLevel();
    weaponType = spawner ? spawner->GetWpUnlock() : WeaponType::None;
    if (weaponType != WeaponType::None) {
        WeaponType w = weaponType;
        SequenceCall(1.25f, [this, w] {
            AdsManager::instance().ShowAdUnit(InRun([w] {
                                                  if (auto* ui = UIManager::Instance())
                                                      if (auto* p = ui->ShowPopup<PopupUnlockWp>())
                                                          p->SetWeapon(w);
                                              }),
                                              "open_unlock_weapon", nullptr, false);
        });
    }
    int lv = currentLevel;
    SequenceCall(2.5f, [this, lv] {
        AdsManager::instance().ShowAdUnit(
            InRun([this, lv] {
                state_ = LevelState::Ended;
                auto* ui = UIManager::Instance();
                if (lv == 1 && Prefs::Instance().GetInt(SaveKey::rateKey, 0) == 0) {
                    Prefs::Instance().SetInt(SaveKey::rateKey,
                                             Prefs::Instance().GetInt(SaveKey::rateKey, 0) + 1);
                    if (ui) ui->ShowPopup<RateUs>();
                }
                if (onEndPopup) onEndPopup("PopupWin");
                if (ui)
                    if (auto* p = ui->ShowPopup<PopupWin>()) p->SetLevel(lv);
            }),
            "win_level", nullptr, false);
    });
    if (player) player->OnWin();
}

void GameManager::OnLoss() {
    if (isEndGame) return;
    isEndGame = true;
    state_ = LevelState::Ending;
    ResetHud(false);
    int level = levelManager ? levelManager->GetLevel() : 1;
    if (levelManager && levelManager->GetHightLevel() < level)
        AnalyticsManager::instance().LogLevelFailEvent(std::to_string(level));
    AdsManager::instance().ShowAdUnit(InRun([this] {
                                          RemoveWpTest();
                                          SequenceCall(1.0f, [this] {
                                              state_ = LevelState::Ended;
                                              if (onEndPopup) onEndPopup("PopupLose");
                                              if (auto* ui = UIManager::Instance())
                                                  ui->ShowPopup<PopupLose>();
                                          });
                                      }),
                                      "lose", nullptr, false);
}

void GameManager::OnPlayerDead() {
    OnLoss();
    SetAudioDead(true);
    if (spawner) spawner->OnPlayerDead();
    if (auto* am = AudioManager::Instance()) am->PlayOnceShot(AudioType::PlayerDead, 1);
    if (deadAudio) deadAudio->Play();
}

void GameManager::RemoveWpTest() {
    if (player)
        if (auto* w = player->GetCom<PlayerWeapon>()) w->AddDameWp(WeaponType::None, 0);
    if (auto* dm = DataManager::Instance())
        if (auto* dp = dm->GetData<DataPlayer>()) dp->RemoveWpTest();
}

void GameManager::BackGame() {
    // Ended at once, not at full black: a popup due during the fade must not open.
    CancelSequence();
    state_ = LevelState::Leaving;
    ResetHud(false);
    FadeScreen([this] { OnBackGame(); });
}

void GameManager::LeaveToLevelList() {
    toLevelList_ = true;
    OnBackGame();
    toLevelList_ = false;
}

void GameManager::OnBackGame() {
    CancelSequence();
    state_ = LevelState::Home;
    isEndGame = false;
    Time::timeScale = 1;
    RemoveWpTest();
    SetAudioDead(false);
    if (player) {
        player->StartLevel();
        player->isActive = false;
    }
    ClearLevel();
    if (itemManager) itemManager->ClearItem();
    ResetHud(true);
    if (auto* ui = UIManager::Instance()) {
        if (toLevelList_)
            ui->ShowScreen<ScreenLevel>();
        else
            ui->ShowScreen<ScreenHome>();
    }
}

void GameManager::SetTimeScale(float time) {
    Time::timeScale = time;
    if (time == 0 && player)
        if (auto* f = player->GetCom<PlayerFireLine>()) f->HideAll();
}

void GameManager::StartTutorial() {
    BeginRun();
    if (player) player->StartLevel();
    if (tutorialManager) tutorialManager->StartTutorial();
}

void GameManager::StartTest() {
    BeginRun();
    if (player) player->StartLevel();
    if (spawner) spawner->StartTest();
}

void GameManager::ClearLevel() {
    // The salvos first: a running one would drop its next rocket into the cleared level.
    droppers_.clear();
    scene().FindObjectsOfType(droppers_, true);
    for (BombDropper* d : droppers_) d->Clear();
    if (spawner) spawner->ClearlAll();
}

}  // namespace ll
