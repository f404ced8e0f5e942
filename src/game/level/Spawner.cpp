/*
 * Runs a level as a chain of delayed calls and routines: SpawnLevel clears the old level, fills
 * the pools and schedules SpawnWaveDelay, which announces a wave and later starts
 * SpawnWaveRoutine. Deaths come back through OnZombieDead and OnBossDead, and the one that empties
 * both live lists moves waveIndex on or wins the level. spawnTween holds the pending step and
 * isSpawning holds back completion while a wave is still coming in, so stopping a level means
 * ending the tween and both routines. Dead zombies wait in their own list until a periodic
 * clean-up returns them to the pool.
 */
#include "game/level/Spawner.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"
#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/data/GameLevelAsset.h"
#include "game/data/SaveKey.h"
#include "game/enemy/body/PartSearch.h"
#include "game/enemy/boss/BossBase.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieHealth.h"
#include "game/enemy/zombie/ZombieHumanSkin.h"
#include "game/enemy/zombie/ZombieSkin.h"
#include "game/enemy/zombie/ZombieTankSkin.h"
#include "game/framework/AudioManager.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"
#include "game/framework/UIManager.h"
#include "game/helper/RandomSprite.h"
#include "game/item/Item.h"
#include "game/item/ItemManager.h"
#include "game/map/MapManager.h"
#include "game/player/Player.h"
#include "game/ui/ScreenInGame.h"

namespace ll {
namespace {

// Null when there is no UI manager or the screen is not registered, so callers test the result.
ScreenInGame* Hud() {
    auto* ui = UIManager::Instance();
    return ui ? ui->GetScreen<ScreenInGame>() : nullptr;
}

void PlayOnce(AudioType type) {
    if (auto* am = AudioManager::Instance()) am->PlayOnceShot(type, 1);
}

MapManager* Maps() {
    auto* gm = GameManager::Instance();
    return gm ? gm->mapManager : nullptr;
}

// Where the game scene puts the spawn areas, from the camera's centre. The
// view is 2 x orthographic size high at 16:9; zombies enter a little beyond
// its right edge so none pops up in sight, fast ones farther out, all on the
// road's depth the zombies walk (the player stands at y -3.2).
constexpr float VIEW_ASPECT = 16.0f / 9.0f;
// Distances to an area's centre: with an orthographic size of 5.4 the edge is at 9.6, so the slow
// area is centred at 11.0 and, being 1.2 wide, spans 10.4 to 11.6.
constexpr float SLOW_AHEAD = 1.4f, FAST_AHEAD = 2.6f, BOSS_AHEAD = 2.6f;  // beyond the edge
constexpr float AREA_WIDTH = 1.2f;
constexpr float ROAD_Y = -3.25f, ROAD_DEPTH = 1.8f;
constexpr float BOSS_Y = -3.2f, BOSS_DEPTH = 0.4f;

}  // namespace

void Spawner::OnInits() {
    auto* dm = DataManager::Instance();
    asset = dm ? dm->GetAsset<GameLevelAsset>() : nullptr;
    isShowDogWarning = Prefs::Instance().GetInt(SaveKey::dogWarningKey, 0) == 1;
    zombieDeadTimeList.clear();
    delay = WaitForSeconds{cleanTime};
    // Parents the scene did not provide are made here, so effects always have a home.
    EnsureParents();
    StartRoutine(CleanRoutine());
}

void Spawner::EnsureParents() {
    // A parent already set is kept, and a child of that name is reused before a new one is made,
    // so calling this from both OnInits and BuildSceneLayout creates no duplicates.
    auto parent = [&](Node*& tf, const char* name) {
        if (tf) return;
        tf = GetNode()->Find(name);
        if (!tf) tf = scene().CreateNode(name, GetNode());
    };
    parent(enemyBodyTf, "EnemyBody");
    parent(bulletTf, "Bullets");
    parent(effectTf, "Effects");
}

Routine Spawner::CleanRoutine() {
    for (;;) {
        // Waits first, so the first clean-up comes one cleanTime after OnInits.
        co_await delay;
        ClearZombieDead();
    }
}

namespace {
// Each human zombie's calves and forearms take a prop apiece when first spawned.
constexpr int LIMB_PROPS_PER_KIND = 2;
}  // namespace

// Works out the largest number of each prefab wanted at one time: entries within a wave are
// summed, and across waves the maximum is kept. If one zombie prefab appears 5, 8 and 3 times in
// three waves, the needs with the previous wave's corpses added are 5, 13 and 11, so the result is
// 13.
std::vector<Spawner::PoolNeed> Spawner::PoolNeeds(const GameLevelConfig& level, const PoolAsset& pools) {
    std::vector<PoolNeed> needs;
    auto raise = [&](const std::string& prefab, int count) {
        if (prefab.empty() || count <= 0) return;
        for (PoolNeed& n : needs)
            if (n.prefab == prefab) {
                n.count = std::max(n.count, count);
                return;
            }
        needs.push_back({prefab, count});
    };
    std::vector<std::pair<std::string, int>> wave, previous;
    auto tally = [](std::vector<std::pair<std::string, int>>& list, const std::string& prefab) {
        for (auto& [name, n] : list)
            if (name == prefab) {
                ++n;
                return;
            }
        list.emplace_back(prefab, 1);
    };
    auto countIn = [](const std::vector<std::pair<std::string, int>>& list, const std::string& prefab) {
        for (const auto& [name, n] : list)
            if (name == prefab) return n;
        return 0;
    };
    for (const WaveConfig& w : level.WaveList) {
        wave.clear();
        for (const EnemyWaveConfig& e : w.enemyConfigList)
            if (!IsBossKind(e.type))
                if (const std::string* prefab = pools.FindPoolElement(static_cast<PoolType>(e.type)))
                    tally(wave, *prefab);
        // A wave starts while the corpses of the one before it may still lie on the road.
        for (const auto& [prefab, n] : wave) raise(prefab, n + countIn(previous, prefab));
        // Bosses and items are counted for their own wave alone, without a share for the wave
        // before.
        std::vector<std::pair<std::string, int>> others;
        for (const BossWaveConfig& b : w.bossConfigList) tally(others, b.pf);
        for (const ItemConfig& i : w.itemConfigList) tally(others, i.pf);
        for (const auto& [prefab, n] : others) raise(prefab, n);
        // previous now holds this wave's tally for the next pass, and the stale one left in wave
        // is cleared at the top of the loop.
        std::swap(wave, previous);
    }
    return needs;
}

namespace {

// Every look an instance of a pool may be given at a spawn (skins, clothes,
// blood overlays), rasterised now with the sprites it shows, so the first
// time a wave shows a new skin draws it from the cache without making it.
void PrerasterLooks(Scene& scene, SpawnPool* pool, TemplateId id) {
    if (!pool || !id) return;
    RenderSystem* rs = scene.GetSystem<RenderSystem>();
    if (!rs || !rs->renderer()) return;
    Node& poolNode = pool->node();
    for (size_t c = 0; c < poolNode.childCount(); ++c) {
        Node& instance = *poolNode.child(c);
        const PoolMember* member = instance.GetComponent<PoolMember>();
        // The pool node can hold instances of several templates, so children made from another one
        // are skipped.
        if (!member || !(member->templateId() == id)) continue;
        std::vector<const Sprite*> looks;
        auto add = [&](const std::vector<const Sprite*>& list) {
            looks.insert(looks.end(), list.begin(), list.end());
        };
        if (const auto* h = instance.GetComponent<ZombieHumanSkin>())
            for (const auto* list :
                 {&h->manHairList, &h->womanHairList, &h->manChestList, &h->womanChestList, &h->armList,
                  &h->manHipList, &h->womanHipList, &h->thighList, &h->spriteList})
                add(*list);
        if (const auto* t = instance.GetComponent<ZombieTankSkin>()) add(t->manHairList);
        WalkBelow(instance, [&](Node& n) {
            if (const auto* r = n.GetComponent<RandomSprite>()) add(r->spriteList);
        });
        rs->Preraster(instance, looks);
        return;  // the instances of a template share their looks
    }
}

}  // namespace

void Spawner::PreloadPools(const GameLevelConfig& level) {
    auto* pm = PoolManager::Instance();
    if (!pm) return;
    int humans = 0;
    for (const PoolNeed& n : PoolNeeds(level, pm->poolAsset)) {
        pm->Preload(n.prefab, n.count);
        PrerasterLooks(scene(), pm->poolDestroy,
                       pm->poolDestroy ? pm->poolDestroy->Find(n.prefab) : TemplateId{});
        bool human = false;
        // A prefab counts as human when one of these four types maps to it. The lookup casts
        // EnemyType to PoolType, so the two enums must keep equal values for the zombie kinds.
        for (EnemyType t : {EnemyType::Normal, EnemyType::Tank, EnemyType::Run, EnemyType::Vomit}) {
            const std::string* prefab = pm->poolAsset.FindPoolElement(static_cast<PoolType>(t));
            human = human || (prefab && *prefab == n.prefab);
        }
        if (human)
            humans += static_cast<int>(pm->poolDestroy->InstanceCount(pm->poolDestroy->Find(n.prefab)));
    }
    // The count comes from the pool's instances after Preload, not from this level's need, because
    // any of them may be the one spawned. With 13 human instances, each prop kind is preloaded to
    // 26.
    if (humans > 0)
        for (PoolType prop : {PoolType::Cafl_Fake, PoolType::Hand_fake})
            if (const std::string* prefab = pm->poolAsset.FindPoolElement(prop))
                pm->Preload(*prefab, LIMB_PROPS_PER_KIND * humans);
}

void Spawner::SpawnLevel(int level) {
    // Must come first: it also kills the old spawnTween and routines, which could otherwise send a
    // wave into the new level.
    ClearlAll();
    gameLevelConfig = asset ? asset->GetConfig(level) : nullptr;
    if (gameLevelConfig) {
        PreloadPools(*gameLevelConfig);
        // Room for everyone the level sends, so a growing crowd does not
        // regrow the lists mid-fight.
        size_t zombies = 0, bosses = 0;
        for (const WaveConfig& w : gameLevelConfig->WaveList) {
            zombies += w.enemyConfigList.size();
            bosses += w.bossConfigList.size();
        }
        zombieList.reserve(zombies);
        bossList.reserve(bosses);
    }
    waveIndex = 0;
    isPlayerDead = false;
    spawnedCount = killedCount = bossKilledCount = 0;
    spawnTween = Tween::DelayedCall(
                     LEVEL_START_DELAY, [this] { SpawnWaveDelay(); }, &scene())
                     .SetLink(GetNode());
}

int Spawner::WaveCount() const {
    return gameLevelConfig ? static_cast<int>(gameLevelConfig->WaveList.size()) : 0;
}

// Null without a configuration or once waveIndex has passed the last wave, so callers treat both
// as nothing to spawn.
const WaveConfig* Spawner::CurrentWave() const {
    if (!gameLevelConfig || waveIndex < 0 || waveIndex >= WaveCount()) return nullptr;
    return &gameLevelConfig->WaveList[static_cast<size_t>(waveIndex)];
}

void Spawner::SpawnWaveDelay() {
    const WaveConfig* wave = CurrentWave();
    if (!wave) return;  // a level without configuration spawns nothing
    float interval = wave->config.interval;
    // waveIndex counts from 0: in a level of 5 waves the warning sounds at index 4, and the screen
    // is told wave 5 of 5.
    if (waveIndex + 1 == WaveCount()) PlayOnce(AudioType::Warning);
    if (ScreenInGame* hud = Hud()) hud->SetWave(waveIndex + 1, WaveCount(), interval);
    Log::Info("Wave {}/{} announced; it starts in {} s", waveIndex + 1, WaveCount(), interval);
    spawnTween = Tween::DelayedCall(
                     interval,
                     [this] {
                         // The wave is looked up again once the interval has passed, not captured
                         // when it was announced.
                         if (const WaveConfig* w = CurrentWave())
                             spawnWaveRoutine = StartRoutine(SpawnWaveRoutine(w));
                     },
                     &scene())
                     .SetLink(GetNode());
}

Routine Spawner::SpawnWaveRoutine(const WaveConfig* wave) {
    // Set before anything spawns; otherwise killing the first zombie during a later entry's delay
    // would leave the lists empty and end the wave early.
    isSpawning = true;
    for (const ItemConfig& item : wave->itemConfigList) SpawnItem(item);
    // Bosses come in on a routine of their own, so their delays count from the start of the wave
    // and not from the end of the zombie list.
    spawnBossRoutine = StartRoutine(SpawnBossRoutine(wave));
    const float rate = wave->config.hpRate;
    for (const EnemyWaveConfig& entry : wave->enemyConfigList) {
        // Delays add up: entries with 1, 0 and 2 s spawn about 1, 1 and 3 s into the wave.
        if (entry.delaySpawn > 0) co_await WaitForSeconds{entry.delaySpawn};
        // Boss kinds in a zombie list only keep their delay.
        if (!IsBossKind(entry.type)) SpawnEnemy(entry, rate);
    }
    // The zombie list may be through long before the last boss has entered, and the wave must not
    // count as fully spawned until both are.
    co_await WaitUntil{[this] { return !scene().routines().IsRunning(spawnBossRoutine); }};
    isSpawning = false;
    // The last zombie may have died while the list still waited out a
    // trailing delay: no death is left to notice the wave's end.
    if (CheckWaveComplete()) OnWaveComplete();
}

Routine Spawner::SpawnBossRoutine(const WaveConfig* wave) {
    for (const BossWaveConfig& entry : wave->bossConfigList) {
        if (entry.delaySpawn > 0) co_await WaitForSeconds{entry.delaySpawn};
        SpawnBoss(entry);
    }
}

Vec2 Spawner::RandomPointIn(const Node* area) const {
    if (!area) return GetNode()->position();
    Vec2 size = area->localScale();
    return area->position() +
           Vec2{Random::Range(-size.x, size.x) * 0.5f, Random::Range(-size.y, size.y) * 0.5f};
}

void Spawner::ShowWarning(const std::string& text, float time) {
    if (ScreenInGame* hud = Hud()) hud->ShowWarning(text, time);
}

Zombie* Spawner::SpawnEnemy(const EnemyWaveConfig& entry, float rate) {
    const bool fast = entry.type == EnemyType::Dog || entry.type == EnemyType::Run;
    // The flag is saved as well as set, and OnInits reads it back, so the warning does not return
    // with each level or each run of the game.
    if (entry.type == EnemyType::Dog && !isShowDogWarning) {
        isShowDogWarning = true;
        Prefs::Instance().SetInt(SaveKey::dogWarningKey, 1);
        ShowWarning(DOG_WARNING, DOG_WARNING_TIME);
    }
    Vec2 at = RandomPointIn(fast ? fastSpawn : slowSpawn);
    auto* pm = PoolManager::Instance();
    Node* n = pm ? pm->SpawnObject(static_cast<PoolType>(entry.type), at, 0, enemyBodyTf) : nullptr;
    return AddZombie(n, rate);
}

Zombie* Spawner::AddZombie(Node* node, float hpRate) {
    auto* z = node ? node->GetComponent<Zombie>() : nullptr;
    if (!z) {
        if (node) Log::Error("Template {} has no Zombie", node->name());
        return nullptr;
    }
    z->OnInits();
    z->SetRate(hpRate);
    // The newcomer's health carries a ground collider of its own. Zombies already alive are told
    // to ignore it, so their bodies do not collide with a ground that belongs to another.
    Collider2D* ground = nullptr;
    if (auto* health = z->GetCom<ZombieHealth>()) ground = health->ground;
    if (ground)
        for (Zombie* other : zombieList)
            if (auto* skin = other->GetCom<ZombieSkin>()) skin->IgnoreCollision(ground, true);
    // Added after the loop above, so the newcomer is not told to ignore its own ground.
    zombieList.push_back(z);
    ++spawnedCount;
    return z;
}

BossBase* Spawner::SpawnBoss(const BossWaveConfig& entry) {
    if (!entry.asset) {
        Log::Error("Boss {} has no BossAsset", entry.pf);
        return nullptr;
    }
    Vec2 at = RandomPointIn(bossSpawn);
    auto* pm = PoolManager::Instance();
    Node* n = pm ? pm->SpawnObject(entry.pf, at, 0, enemyBodyTf) : nullptr;
    if (!n) return nullptr;
    auto* boss = n->GetComponent<BossBase>();
    if (!boss) {
        Log::Error("Template {} has no BossBase", entry.pf);
        // No list holds this node, so ClearlAll could not return it later; it has to go back here.
        pm->DespawnObject(n);
        return nullptr;
    }
    // Set before OnInits so the boss's own configuration is in place when it initialises.
    boss->config = entry.asset->data;
    boss->OnInits();
    bossList.push_back(boss);
    ++spawnedCount;
    // Once two bosses have died in this level, the next ones come in silently.
    if (bossDeadList.size() <= 1) {
        if (MapManager* maps = Maps()) maps->OnBossAlive();
        ShowWarning(BOSS_WARNING, BOSS_APPEAR_TIME);
    }
    return boss;
}

void Spawner::SpawnItem(const ItemConfig& entry) {
    auto* gm = GameManager::Instance();
    Player* player = gm ? gm->GetPlayer() : nullptr;
    // Relative to where the player stands now, or to the origin without one: for a player at (10,
    // -3.2) and a pos of 6, the item appears at (16, -1.2).
    Vec2 at = (player ? player->node().position() : Vec2{}) + Vec2{entry.pos, 2};
    auto* pm = PoolManager::Instance();
    Node* n = pm ? pm->SpawnObject(entry.pf, at, 0) : nullptr;
    if (!n) return;
    auto* item = n->GetComponent<Item>();
    if (!item) {
        Log::Error("Template {} has no Item", entry.pf);
        pm->DespawnObject(n);
        return;
    }
    if (gm && gm->itemManager) gm->itemManager->AddItem(item);
}

void Spawner::OnZombieDead(Zombie* zombie) {
    if (!zombie) return;
    // True just for a zombie on the live list, so one spawned elsewhere neither raises killedCount
    // nor ends a wave.
    if (FrameWorkUtility::RemoveList(zombieList, zombie)) {
        ++killedCount;
        if (CheckWaveComplete()) OnWaveComplete();
    }
    // Also zombies spawned elsewhere (the tutorial's) become corpses the clean-up removes.
    zombieDeadList.push_back(zombie);
    // Pushed together with zombieDeadList: ClearZombieDead relies on both lists matching index for
    // index and on the times running from oldest to newest.
    zombieDeadTimeList.push_back(Time::time);
}

void Spawner::OnBossDead(BossBase* boss) {
    if (!boss) return;
    if (FrameWorkUtility::RemoveList(bossList, boss)) {
        ++killedCount;
        ++bossKilledCount;
        // With two bosses on the road, the death of the first leaves the map as it is; it is told
        // when the last one falls.
        if (bossList.empty())
            if (MapManager* maps = Maps()) maps->OnBossClear();
        if (CheckWaveComplete()) OnWaveComplete();
    }
    bossDeadList.push_back(boss);
}

// All four conditions matter: isSpawning covers gaps between entries when the road is empty for a
// moment, and isTest keeps waves from completing at all.
bool Spawner::CheckWaveComplete() const {
    return !isSpawning && zombieList.empty() && !isTest && bossList.empty();
}

void Spawner::OnWaveComplete() {
    // The player fell first: a fire wall or a bomb in the air may still kill
    // the last zombie, but the lost level neither wins nor moves on.
    if (isPlayerDead) return;
    ++waveIndex;
    // In a level of 3 waves, finishing index 2 makes waveIndex 3, which wins; CurrentWave then
    // returns null, so no further wave can start from it.
    if (waveIndex >= WaveCount()) {
        OnLevelComplete();
        return;
    }
    spawnTween = Tween::DelayedCall(
                     WAVE_BREAK, [this] { SpawnWaveDelay(); }, &scene())
                     .SetLink(GetNode());
}

void Spawner::OnLevelComplete() {
    Log::Info("Level complete: {} spawned, {} killed", spawnedCount, killedCount);
    PlayOnce(AudioType::WIN);
    if (auto* gm = GameManager::Instance()) gm->OnWin();
}

// Not a plain getter: it unlocks the level's weapon for the player as it returns it. Keep the
// result, since a weapon the player already owns gives None.
WeaponType Spawner::GetWpUnlock() {
    if (!gameLevelConfig) return WeaponType::None;
    WeaponType w = gameLevelConfig->levelConfig.wpUnlock;
    if (w == WeaponType::None) return WeaponType::None;
    auto* dm = DataManager::Instance();
    DataPlayer* dp = dm ? dm->GetData<DataPlayer>() : nullptr;
    if (!dp || dp->IsUnlock(w)) return WeaponType::None;
    dp->UnlockWp(w);
    return w;
}

void Spawner::OnPlayerDead() {
    // ClearWaveSpawn drops isSpawning, so a late kill can make CheckWaveComplete pass from here
    // on; this flag is what makes OnWaveComplete ignore it.
    isPlayerDead = true;
    ClearWaveSpawn();
    // A wave announced or about to start must not come in behind the lose popup.
    spawnTween.Kill();
    for (Zombie* z : zombieList) z->OnPlayerDead();
    for (BossBase* b : bossList) b->OnPlayerDead();
}

void Spawner::ClearWaveSpawn() {
    // Reset by hand because a stopped SpawnWaveRoutine does not reach its own line that clears it,
    // and a flag left set would block completion.
    isSpawning = false;
    StopRoutine(spawnWaveRoutine);
    StopRoutine(spawnBossRoutine);
}

void Spawner::ClearlAll() {
    spawnTween.Kill();
    ClearWaveSpawn();
    // The size is read again at each step, so a list that shrinks during OnClear is not walked
    // past its end.
    for (size_t i = 0; i < zombieList.size(); ++i) zombieList[i]->OnClear();
    for (size_t i = 0; i < zombieDeadList.size(); ++i) zombieDeadList[i]->OnClear();
    zombieList.clear();
    zombieDeadList.clear();
    zombieDeadTimeList.clear();
    auto* pm = PoolManager::Instance();
    // Returning a child takes it out of the parent, so walk from the last one.
    auto despawnChildren = [pm](Node* parent) {
        if (!parent || !pm) return;
        // The second test covers a despawn that takes more than one child out, which leaves i
        // beyond the new count.
        for (size_t i = parent->childCount(); i-- > 0;)
            if (i < parent->childCount()) pm->DespawnObject(parent->child(i));
    };
    despawnChildren(effectTf);
    despawnChildren(bulletTf);
    for (size_t i = 0; i < bossList.size(); ++i) bossList[i]->OnClear();
    for (size_t i = 0; i < bossDeadList.size(); ++i) bossDeadList[i]->OnClear();
    bossList.clear();
    bossDeadList.clear();
}

// Returns old corpses to the pool but leaves the newest minDeadBody lying. Times ascend, so the
// last expired index covers every corpse before it. With 10 corpses, 7 of them expired, and a
// minDeadBody of 5, last goes from 6 to min(6, 4) = 4: indices 0 to 4 are removed and 5 corpses
// stay.
void Spawner::ClearZombieDead() {
    const int count = static_cast<int>(zombieDeadTimeList.size());
    const double oldest = Time::time - cleanTime;
    int last = -1;
    for (int i = count - 1; i >= 0; --i)
        if (zombieDeadTimeList[static_cast<size_t>(i)] <= oldest) {
            last = i;
            break;
        }
    last = std::min(last, count - minDeadBody - 1);
    // Negative when nothing has expired yet or when there are no more than minDeadBody corpses.
    if (last < 0) return;
    auto* pm = PoolManager::Instance();
    for (int i = 0; i <= last; ++i) {
        Zombie* z = zombieDeadList[static_cast<size_t>(i)];
        // The body is reset before the node goes back, so the pool does not hand out a zombie
        // still in its corpse's state.
        if (auto* skin = z->GetCom<ZombieSkin>()) skin->ResetBody();
        if (pm) pm->DespawnObject(z->GetNode());
    }
    // last is inclusive, hence the + 1; both lists lose the same range so their indices keep
    // matching.
    zombieDeadList.erase(zombieDeadList.begin(), zombieDeadList.begin() + last + 1);
    zombieDeadTimeList.erase(zombieDeadTimeList.begin(), zombieDeadTimeList.begin() + last + 1);
}

void Spawner::BuildSceneLayout(Node* cameraNode) {
    Camera* cam = cameraNode ? cameraNode->GetComponent<Camera>() : nullptr;
    const float halfWidth = (cam ? cam->orthographicSize : 5.4f) * VIEW_ASPECT;
    // The camera only follows along x, so the road's depth stays where it is in the world.
    const float camY = cameraNode ? cameraNode->position().y : 0;
    auto area = [&](const char* name, float ahead, float y, float depth) {
        // Made as children of the camera node, so the areas travel with it and stay beyond the
        // right edge wherever the view has moved.
        Node* n = scene().CreateNode(name, cameraNode);
        // The camera's height is subtracted because the position is local: with the camera at y 1,
        // a road at -3.25 becomes -4.25 here and lands at -3.25 in the world.
        n->SetLocalPosition({halfWidth + ahead, y - camY});
        n->SetLocalScale({AREA_WIDTH, depth});
        return n;
    };
    slowSpawn = area("SlowSpawn", SLOW_AHEAD, ROAD_Y, ROAD_DEPTH);
    fastSpawn = area("FastSpawn", FAST_AHEAD, ROAD_Y, ROAD_DEPTH);
    bossSpawn = area("BossSpawn", BOSS_AHEAD, BOSS_Y, BOSS_DEPTH);
    EnsureParents();
}

}  // namespace ll
