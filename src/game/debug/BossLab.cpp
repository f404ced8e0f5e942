#include "game/debug/BossLab.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "game/data/ContentLoader.h"
#include "game/data/GameLevelAsset.h"
#include "game/debug/LabHelp.h"
#include "game/enemy/boss/BossBase.h"
#include "game/enemy/boss/BossHealth.h"
#include "game/enemy/boss/BossThorwnAttack.h"
#include "game/enemy/boss/Rock.h"
#include "game/framework/GameManager.h"
#include "game/level/Spawner.h"
#include "game/player/Player.h"
#include "game/player/PlayerHealth.h"
#include "game/prefabs/BossPrefabs.h"
#include "game/ui/Views.h"

namespace ll {
namespace {

constexpr float ENTER_AHEAD = 6.5f;  // from the player: well inside the view
constexpr float SPECIAL_AT = 3.0f;   // seconds after the boss enters
constexpr float SHOOT_FROM = 6.0f;
constexpr float KILL_AT = 10.0f;
constexpr float NEXT_AT = 12.0f;
constexpr float RESTART_AFTER_PLAYER_DEATH = 4;
constexpr int64_t FINGER = 78;

class BossLabDriver : public Component {
  public:
    bool bot = false;
    std::vector<BossWaveConfig> entries;

    void Update() override {
        auto* gm = GameManager::Instance();
        Player* player = gm ? gm->GetPlayer() : nullptr;
        if (!player || !gm->spawner || entries.empty()) return;
        Spawner* spawner = gm->spawner;
        if (player->isDead) {
            Release();
            deadFor_ += Time::unscaledDeltaTime;
            if (deadFor_ > RESTART_AFTER_PLAYER_DEATH) Restart(gm, spawner);
            return;
        }
        deadFor_ = 0;
        if (!player->isActive) return;
        // The lab's bosses replace the level's waves, and the level never ends.
        spawner->StartTest();
        spawner->spawnTween.Kill();
        // Nothing may end the fight but the lab: the player keeps full health.
        if (auto* health = player->GetCom<PlayerHealth>(); health && bot) health->currentHp = health->maxHp;
        const double now = Time::time;
        if (!boss_ || (boss_->isDead && now - bornAt_ >= NEXT_AT) || Input::GetKeyDown(Key::N))
            Next(spawner, player);
        if (!boss_) return;
        const double age = now - bornAt_;
        if (Input::GetKeyDown(Key::Num1) || (bot && !specialDone_ && age >= SPECIAL_AT)) {
            specialDone_ = true;
            boss_->SetState(BossState::SpecialAttack);
            Log::Info("Boss lab: {} special attack", boss_->node().name());
        }
        if (Input::GetKeyDown(Key::K) || (bot && !boss_->isDead && age >= KILL_AT))
            if (auto* health = boss_->GetCom<BossHealth>()) health->BossDead(nullptr, {});
        if (bot) Finger(player, age);
    }

    void LateUpdate() override {
        if (bot) return;
        ShowLabHelp(scene(), "1 special attack now   K kill the boss   N next boss   (mouse: aim and fire)");
    }

  private:
    void Next(Spawner* spawner, Player* player) {
        Release();
        if (boss_ && !boss_->isDead)
            if (auto* health = boss_->GetCom<BossHealth>()) health->BossDead(nullptr, {});
        // The dead go back to their pools before the next one comes.
        for (BossBase* b : spawner->bossDeadList) b->OnClear();
        spawner->bossDeadList.clear();
        const BossWaveConfig& entry = entries[cursor_++ % entries.size()];
        boss_ = spawner->SpawnBoss(entry);
        bornAt_ = Time::time;
        specialDone_ = false;
        if (!boss_) return;
        Vec2 at{player->node().position().x + ENTER_AHEAD, player->node().position().y};
        boss_->node().SetPosition(at);
        if (boss_->body) boss_->body->Teleport(at, 0);
        Log::Info("Boss lab: {} enters", entry.pf);
    }

    void Restart(GameManager* gm, Spawner* spawner) {
        deadFor_ = 0;
        boss_ = nullptr;
        spawner->ClearlAll();
        gm->SetTimeScale(1);
        gm->StartLevel();
        if (auto* ui = UIManager::Instance()) ui->ShowScreen<ScreenInGame>();
    }

    // Shoots the held rock when there is one, else the boss's chest.
    void Finger(Player* player, double age) {
        Camera* cam = Camera::Main();
        if (!cam || boss_->isDead || age < SHOOT_FROM) {
            Release();
            return;
        }
        Vec2 aim = boss_->node().position() + Vec2{0, 2.0f};
        if (auto* t = boss_->GetCom<BossThorwnAttack>(); t && t->currentRock)
            aim = t->currentRock->node().position();
        Vec2 px = cam->WorldToScreen(aim);
        if (!down_) {
            if (Time::frameCount % 12 == 0) {
                Input::InjectPointerDown(FINGER, px);
                down_ = true;
            }
        } else {
            Input::InjectPointerMove(FINGER, px + Vec2{0, static_cast<float>(Time::frameCount % 2)});
            if (Time::frameCount % 12 == 8) Release();
        }
        lastPx_ = px;
        (void)player;
    }

    void Release() {
        if (!down_) return;
        Input::InjectPointerUp(FINGER, lastPx_);
        down_ = false;
    }

    BossBase* boss_ = nullptr;
    size_t cursor_ = 0;
    double bornAt_ = 0;
    bool specialDone_ = false;
    float deadFor_ = 0;
    bool down_ = false;
    Vec2 lastPx_{};
};

}  // namespace

void SetupBossLab(Scene& scene, App& app, GameBootstrap& boot, const LaunchSettings& options) {
    LaunchSettings lab = options;
    if (lab.level <= 0) lab.level = 1;
    BuildGameScene(scene, boot, lab);
    auto* driver = scene.CreateNode("BossLabDriver")->AddComponent<BossLabDriver>();
    driver->bot = app.headless();
    for (const std::string& name : BossTemplateNames()) {
        for (const BossKind& kind : boot.content.bosses)
            if (kind.pf == name) {
                BossWaveConfig entry;
                entry.pf = kind.pf;
                entry.asset = kind.asset;
                driver->entries.push_back(entry);
            }
    }
    Log::Info("Boss lab: level {}, {} bosses in turn", lab.level, driver->entries.size());
}

}  // namespace ll
