#include "game/debug/ArenaLab.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderable.h"
#include "game/debug/LabHelp.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"
#include "game/level/Spawner.h"
#include "game/player/Player.h"
#include "game/player/PlayerHealth.h"
#include "game/ui/Views.h"

namespace ll {
namespace {

const PoolType KINDS[] = {PoolType::Normal_zombie, PoolType::Run_zombie, PoolType::Dog_zombie,
                          PoolType::Tank_zombie, PoolType::Vomit_zombie};
constexpr int WAVE_SIZE = 6;
constexpr int WAVES_PER_LOOP = 5;
constexpr float LEAD_IN = 2.5f;    // seconds of the banner before a wave walks in
constexpr float SPAWN_GAP = 0.7f;  // between two zombies of a wave
constexpr float WAVE_PERIOD = 9;   // the next wave comes even if some are left ...
constexpr int MAX_ALIVE = 12;      // ... unless the road is already this full
constexpr float LANE_TOP = -2.3f, LANE_BOTTOM = -4.2f;
constexpr float SPAWN_AHEAD = 10.2f;  // from the camera's centre: just past the right edge
constexpr int64_t BOT_POINTER = 77;
constexpr float RESTART_AFTER_DEATH = 4;  // real seconds
constexpr float BOT_HEAL_BELOW = 0.35f;   // of the maximum hit points

class ArenaDriver : public Component {
  public:
    App* app = nullptr;
    bool bot = false;

    void Update() override {
        auto* gm = GameManager::Instance();
        Player* player = gm ? gm->GetPlayer() : nullptr;
        if (!player || !gm->spawner) return;
        Spawner* spawner = gm->spawner;
        // A lab has no lose popup to leave by: a little after a death the level
        // starts again with a clear road.
        if (player->isDead) {
            deadFor_ += Time::unscaledDeltaTime;
            Release();
            if (deadFor_ > RESTART_AFTER_DEATH) Restart(gm, spawner);
            return;
        }
        deadFor_ = 0;
        if (!player->isActive) return;
        TakeOverRoad(spawner);
        RunWaves(spawner);
        if (bot) Bot(gm, player, spawner);
    }

    void LateUpdate() override {
        if (bot) return;
        ShowLabHelp(
            scene(),
            "A/D walk   mouse or F: aim and fire   R reload   C switch   V melee   B throw   Space rocket   "
            "H heal");
    }

  private:
    void Restart(GameManager* gm, Spawner* spawner) {
        deadFor_ = 0;
        spawner->ClearlAll();
        waveStart_ = -1;
        wave_ = 0;
        gm->SetTimeScale(1);
        gm->StartLevel();
        // The loss's popups go with the fight they ended.
        if (auto* ui = UIManager::Instance()) {
            ui->HidePopup<PopupRevive>();
            ui->HidePopup<PopupLose>();
            ui->ShowScreen<ScreenInGame>();
        }
        Log::Info("Arena: the player died, the level starts again");
    }

    // The arena's endless waves replace the level's: test mode keeps the spawner
    // from ever ending the level, and the level's own first announcement never
    // comes. The spawner still lists the zombies and clears the corpses.
    static void TakeOverRoad(Spawner* spawner) {
        spawner->StartTest();
        spawner->spawnTween.Kill();
    }

    void RunWaves(Spawner* spawner) {
        const double now = Time::time;
        int alive = Alive(spawner);
        bool waveDone =
            spawned_ >= WAVE_SIZE && (alive == 0 || (now - waveStart_ >= WAVE_PERIOD && alive < MAX_ALIVE));
        if (waveStart_ < 0 || waveDone) {
            wave_ = wave_ % WAVES_PER_LOOP + 1;
            waveStart_ = now;
            spawned_ = 0;
            nextSpawn_ = now + LEAD_IN;
            if (auto* ui = UIManager::Instance())
                if (auto* hud = ui->GetScreen<ScreenInGame>()) hud->SetWave(wave_, WAVES_PER_LOOP, LEAD_IN);
        }
        if (spawned_ < WAVE_SIZE && now >= nextSpawn_) {
            Spawn(spawner, KINDS[(kindCursor_++) % std::size(KINDS)]);
            ++spawned_;
            nextSpawn_ = now + SPAWN_GAP;
        }
    }

    static int Alive(Spawner* spawner) {
        int n = 0;
        for (Zombie* z : spawner->zombieList) n += !z->isDead;
        return n;
    }

    // As the wave spawner does it: place, set up, rate, then let the zombies on
    // the road pass through the newcomer's own ground.
    void Spawn(Spawner* spawner, PoolType kind) {
        auto* pm = PoolManager::Instance();
        Camera* cam = Camera::Main();
        if (!pm || !cam) return;
        float y = Random::Range(LANE_BOTTOM, LANE_TOP);
        Vec2 at{cam->node().position().x + SPAWN_AHEAD + Random::Range(0.0f, 1.5f), y};
        Node* n = pm->SpawnObject(kind, at, 0, spawner->enemyBodyTf);
        if (!spawner->AddZombie(n, 1)) return;
        // Lower on the road draws in front.
        if (auto* g = n->GetComponent<SortingGroup>())
            g->sortingOrder = 20 + static_cast<int>((LANE_TOP - y) * 20);
    }

    // The headless fight: a finger on the HUD's touch area follows the nearest
    // zombie's chest and taps again and again (one shot per tap for the
    // single-shot guns); the HUD's own buttons reload, switch, throw and call
    // the rocket at fixed moments.
    void Bot(GameManager* gm, Player* player, Spawner* spawner) {
        Camera* cam = Camera::Main();
        auto* ui = UIManager::Instance();
        ScreenInGame* hud = ui ? ui->GetScreen<ScreenInGame>() : nullptr;
        if (!cam || !hud) return;
        botTime_ += Time::deltaTime;
        Zombie* target = nullptr;
        float best = 1e9f;
        Vec2 from = player->node().position();
        for (Zombie* z : spawner->zombieList) {
            if (z->isDead) continue;
            float d = Vec2::Distance(z->node().position(), from);
            if (d < best) {
                best = d;
                target = z;
            }
        }
        if (!target || player->isDead) {
            Release();
            return;
        }
        Node* chest = target->node().FindDeep("ChestRb");
        Vec2 aim = chest ? chest->position() : target->node().position() + Vec2{0, 1};
        Vec2 px = cam->WorldToScreen(aim);
        if (!down_) {
            if (botTime_ >= nextTap_) {
                Input::InjectPointerDown(BOT_POINTER, px);
                down_ = true;
                tapUntil_ = botTime_ + 0.18f;
            }
        } else {
            Input::InjectPointerMove(BOT_POINTER, px + Vec2{0, static_cast<float>(Time::frameCount % 2)});
            if (botTime_ >= tapUntil_) {
                Release();
                nextTap_ = botTime_ + 0.08f;
            }
        }
        lastPx_ = px;
        if (auto* health = player->GetCom<PlayerHealth>())
            if (health->maxHp > 0 && health->currentHp < BOT_HEAL_BELOW * health->maxHp && hud->btnHealth)
                hud->btnHealth->Press();  // does nothing during its cool-down
        // Scripted button presses, once each loop of the script.
        struct Step {
            float at;
            Button* ScreenInGame::*button;
            void (ScreenInGame::*handler)();
        };
        static const Step steps[] = {
            {3.0f, nullptr, &ScreenInGame::OnBtnReloadClick},
            {4.5f, nullptr, &ScreenInGame::OnBtnChangeGunClick},
            {6.0f, &ScreenInGame::btnBomb, nullptr},
            {7.0f, &ScreenInGame::btnRocket, nullptr},
            {9.0f, nullptr, &ScreenInGame::OnBtnChangeGunClick},
        };
        const float loopAt = static_cast<float>(std::fmod(botTime_, 20.0));
        for (size_t i = 0; i < std::size(steps); ++i) {
            bool due = loopAt >= steps[i].at;
            if (due && !(doneSteps_ & (1u << i))) {
                doneSteps_ |= 1u << i;
                if (steps[i].button) {
                    if (Button* b = hud->*(steps[i].button)) b->Press();
                } else {
                    (hud->*(steps[i].handler))();
                }
            }
        }
        if (loopAt < steps[0].at) doneSteps_ = 0;
        (void)gm;
    }

    void Release() {
        if (!down_) return;
        Input::InjectPointerUp(BOT_POINTER, lastPx_);
        down_ = false;
    }

    int wave_ = 0;
    double waveStart_ = -1;
    int spawned_ = 0;
    double nextSpawn_ = 0;
    size_t kindCursor_ = 0;
    float deadFor_ = 0;
    double botTime_ = 0;  // the arena may run for hours
    double nextTap_ = 0;
    double tapUntil_ = 0;
    bool down_ = false;
    Vec2 lastPx_{};
    unsigned doneSteps_ = 0;
};

}  // namespace

void SetupArenaLab(Scene& scene, App& app, GameBootstrap& boot, const LaunchSettings& options) {
    LaunchSettings arena = options;
    if (arena.level <= 0) arena.level = 1;  // the boot commands start it once the managers are up
    BuildGameScene(scene, boot, arena);
    auto* driver = scene.CreateNode("ArenaDriver")->AddComponent<ArenaDriver>();
    driver->app = &app;
    driver->bot = app.headless();
    Log::Info("Arena: level {}, waves of every zombie kind from the right", arena.level);
}

}  // namespace ll
