#include "game/bomb/FireWall.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tween.h"
#include "game/bomb/BombContext.h"
#include "game/enemy/EnemyMove.h"
#include "game/enemy/body/ZombieBody.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieHealth.h"
#include "game/framework/AudioManager.h"

namespace ll {
namespace {

template <typename Rec, typename Owner>
Rec* FindRecord(std::vector<Rec>& list, const Owner* owner) {
    for (Rec& r : list)
        if (r.control == owner) return &r;
    return nullptr;
}

// Takes the record out of `list` (keeping the order of the rest) and parks it,
// with its capacity, in `spare`.
template <typename Rec>
void Retire(std::vector<Rec>& list, std::vector<Rec>& spare, Rec* rec) {
    auto it = list.begin() + (rec - list.data());
    it->bodyList.clear();
    it->control = nullptr;
    spare.push_back(std::move(*it));
    list.erase(it);
}

// Room for every part of a ragdoll in a new record, so a crowd walking in
// does not regrow the part lists one entry at a time.
constexpr size_t PARTS_PER_RECORD = 16;
// Zombies and bosses in one wall at once before its lists grow.
constexpr size_t ZOMBIE_RECORDS = 16;
constexpr size_t BOSS_RECORDS = 2;

// Spare records, each with room for a ragdoll's parts, and room in the live
// list for all of them.
template <typename Rec>
void Stock(std::vector<Rec>& list, std::vector<Rec>& spare, size_t count) {
    list.reserve(count);
    spare.reserve(count);
    while (spare.size() < count) spare.emplace_back().bodyList.reserve(PARTS_PER_RECORD);
}

template <typename Rec>
Rec& Recruit(std::vector<Rec>& list, std::vector<Rec>& spare) {
    if (spare.empty()) {
        Rec& rec = list.emplace_back();
        rec.bodyList.reserve(PARTS_PER_RECORD);
        return rec;
    }
    list.push_back(std::move(spare.back()));
    spare.pop_back();
    return list.back();
}

}  // namespace

FireWall::FireWall() {
    // A crowd's worth of records when the pool builds the wall, not as the
    // first zombies walk into it; they are kept across uses of the pooled wall.
    Stock(zBurnList, spareZombie_, ZOMBIE_RECORDS);
    Stock(bBurnList, spareBoss_, BOSS_RECORDS);
}

void FireWall::Awake() {
    if (AudioManager::HasInstance() && audioSource) AudioManager::Instance()->AddAudioSound(audioSource);
}

void FireWall::OnEnable() {
    burning_ = false;
    if (col) col->SetEnabled(false);
    for (Node* flame : fireList)
        if (flame) flame->SetLocalScale({0, 0});
    showRoutine_ = StartRoutine(Show());
}

void FireWall::OnDisable() {
    StopRoutine(showRoutine_);
    for (Node* flame : fireList) Tween::Kill(flame);
    burning_ = false;
    Clear();
}

Routine FireWall::Show() {
    for (Node* flame : fireList) {
        co_await WaitForSeconds{createTime};
        if (flame) Tween::Scale(flame, Vec2{1, 1}, Random::Range(scaleTime, createTime));
    }
    if (audioSource) {
        audioSource->loop = true;
        audioSource->Play();
    }
    if (col) col->SetEnabled(true);
    burning_ = true;
    co_await WaitForSeconds{burnTime};
    bomb::Despawn(GetNode());
}

void FireWall::Clear() {
    if (audioSource) audioSource->Stop();
    for (ZombieBurn& z : zBurnList) SlowEnemy(z.control, -zombieSlow);
    for (BossBurn& b : bBurnList) SlowEnemy(b.control, -bossSlow);
    while (!zBurnList.empty()) Retire(zBurnList, spareZombie_, &zBurnList.back());
    while (!bBurnList.empty()) Retire(bBurnList, spareBoss_, &bBurnList.back());
}

void FireWall::SlowEnemy(Enemy* enemy, float rate) {
    if (!enemy) return;
    if (auto* move = enemy->GetCom<EnemyMove>()) move->Slow(rate);
}

void FireWall::OnTriggerEnter2D(Collider2D& other) {
    Node& n = other.node();
    if (auto* body = n.GetComponent<ZombieBody>()) {
        EnterZombie(body);
    } else if (auto* part = n.GetComponent<IBossBurnPart>()) {
        EnterBoss(part);
    }
}

void FireWall::OnTriggerExit2D(Collider2D& other) {
    Node& n = other.node();
    if (auto* body = n.GetComponent<ZombieBody>()) {
        ExitZombie(body);
    } else if (auto* part = n.GetComponent<IBossBurnPart>()) {
        ExitBoss(part);
    }
}

void FireWall::EnterZombie(ZombieBody* body) {
    if (!body->control) return;
    if (ZombieBurn* rec = FindRecord(zBurnList, body->control)) {
        rec->bodyList.push_back(body);
        return;
    }
    ZombieBurn& rec = Recruit(zBurnList, spareZombie_);
    rec.control = body->control;
    rec.bodyList.push_back(body);
    SlowEnemy(rec.control, zombieSlow);
}

void FireWall::ExitZombie(ZombieBody* body) {
    ZombieBurn* rec = FindRecord(zBurnList, body->control);
    if (!rec) return;
    auto& parts = rec->bodyList;
    auto it = std::find(parts.begin(), parts.end(), body);
    if (it == parts.end()) return;
    parts.erase(it);
    if (!parts.empty()) return;
    SlowEnemy(rec->control, -zombieSlow);
    Retire(zBurnList, spareZombie_, rec);
}

void FireWall::EnterBoss(IBossBurnPart* part) {
    Enemy* boss = part->GetBoss();
    if (!boss) return;
    if (BossBurn* rec = FindRecord(bBurnList, boss)) {
        rec->bodyList.push_back(part);
        return;
    }
    BossBurn& rec = Recruit(bBurnList, spareBoss_);
    rec.control = boss;
    rec.bodyList.push_back(part);
    SlowEnemy(boss, bossSlow);
}

void FireWall::ExitBoss(IBossBurnPart* part) {
    BossBurn* rec = FindRecord(bBurnList, part->GetBoss());
    if (!rec) return;
    auto& parts = rec->bodyList;
    auto it = std::find(parts.begin(), parts.end(), part);
    if (it == parts.end()) return;
    parts.erase(it);
    if (!parts.empty()) return;
    SlowEnemy(rec->control, -bossSlow);
    Retire(bBurnList, spareBoss_, rec);
}

void FireWall::LateUpdate() {
    const float dt = Time::deltaTime;
    currentTime += dt;
    if (currentTime > dameRate) {
        currentTime -= dameRate;
        DealTick();
    }
    for (ZombieBurn& z : zBurnList)
        for (ZombieBody* part : z.bodyList) part->Burning(burnSpeed * dt);
}

void FireWall::DealTick() {
    // By index: a killing tick may reach back into the wall through exits.
    for (size_t i = 0; i < zBurnList.size(); ++i) {
        ZombieBurn& z = zBurnList[i];
        if (z.bodyList.empty() || !z.control) continue;
        if (auto* health = z.control->GetCom<ZombieHealth>())
            health->TakeDame(damage, z.bodyList.front(), {});
    }
    for (size_t i = 0; i < bBurnList.size(); ++i) {
        BossBurn& b = bBurnList[i];
        if (!b.bodyList.empty()) b.bodyList.front()->TakeFireDame(damage);
    }
}

const ZombieBurn* FireWall::FindZombie(const Zombie* zombie) const {
    for (const ZombieBurn& z : zBurnList)
        if (z.control == zombie) return &z;
    return nullptr;
}

const BossBurn* FireWall::FindBoss(const Enemy* boss) const {
    for (const BossBurn& b : bBurnList)
        if (b.control == boss) return &b;
    return nullptr;
}

}  // namespace ll
