/*
 * Spawns nodes from named templates and takes them back for reuse. A kind becomes a template name
 * through the table that Load reads from JSON; the name goes to one of two pools, and AssignPool
 * then tells the instance's PoolElement which pool it came from. Single returns meet in
 * DespawnObject, whether a caller, a PoolElement's real-time timer or an EffectLife's game-time
 * timer asks. Because instances are reused, a timer set in one life must not fire in the next:
 * PoolElement guards against that with a ticket, EffectLife by killing its tween.
 */
#include "game/framework/PoolManager.h"

#include <exception>

#include "engine/content/ContentReader.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace ll {
namespace {
// Serves both directions and Load. A kind left out here prints as "Unknown" and is rejected when a
// pool file names it.
constexpr EnumName<PoolType> POOL_TYPE_NAMES[] = {
    {PoolType::Bullet_Sell, "Bullet_Sell"},
    {PoolType::Blood_Hit, "Blood_Hit"},
    {PoolType::Blood, "Blood"},
    {PoolType::Blood_Explosion, "Blood_Explosion"},
    {PoolType::Cafl_Fake, "Cafl_Fake"},
    {PoolType::Hand_fake, "Hand_fake"},
    {PoolType::Vomit, "Vomit"},
    {PoolType::Vomit_Impact, "Vomit_Impact"},
    {PoolType::Bomb, "Bomb"},
    {PoolType::Normal_zombie, "Normal_zombie"},
    {PoolType::Dog_zombie, "Dog_zombie"},
    {PoolType::Tank_zombie, "Tank_zombie"},
    {PoolType::Run_zombie, "Run_zombie"},
    {PoolType::Vomit_zombie, "Vomit_zombie"},
    {PoolType::DogRed_zombie, "DogRed_zombie"},
    {PoolType::DogGreen_zombie, "DogGreen_zombie"},
    {PoolType::Porky, "Porky"},
    {PoolType::Medic, "Medic"},
    {PoolType::BulletHit, "BulletHit"},
};
}  // namespace

const char* PoolTypeName(PoolType t) {
    return ToName(POOL_TYPE_NAMES, t, "Unknown");
}

// On an unknown name `out` keeps its old value, so check the result before using it.
bool PoolTypeFromName(std::string_view name, PoolType& out) {
    auto found = EnumFromName(POOL_TYPE_NAMES, name);
    if (found) out = *found;
    return found.has_value();
}

std::string PoolAsset::GetPoolElement(PoolType poolType) const {
    if (const std::string* prefab = FindPoolElement(poolType)) return *prefab;
    Log::Error("Missing Prefab of {0}!!!", PoolTypeName(poolType));
    return {};
}

// The pointer leads into poolDataList and holds only until that list is changed or loaded again.
const std::string* PoolAsset::FindPoolElement(PoolType poolType) const {
    for (const PoolData& d : poolDataList)
        if (d.poolType == poolType) return &d.prefab;
    return nullptr;
}

bool PoolAsset::Load(const std::string& path, std::vector<std::string>& errors) {
    ContentSink sink(errors);
    ContentReader r(path, sink);
    nlohmann::json j;
    if (!r.ReadFile(j)) return false;
    r.CheckKeys(j, {"poolDataList", "preload"}, "");
    const nlohmann::json* list = r.Array(j, "poolDataList", "", true);
    if (!list) return false;
    std::vector<PoolData> pools;
    // A bad entry is reported and skipped rather than ending the loop, so one load lists the
    // faults of all entries.
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string where = JsonIndex("poolDataList", i);
        const auto& e = (*list)[i];
        if (!r.IsObject(e, where)) continue;
        r.CheckKeys(e, {"poolType", "prefab"}, where);
        PoolData d;
        if (!r.Enum(e, "poolType", d.poolType, where, POOL_TYPE_NAMES, "PoolType", true) ||
            !r.String(e, "prefab", d.prefab, where, true))
            continue;
        if (d.prefab.empty()) {
            r.FieldFault(where, "prefab", "empty template name");
            continue;
        }
        pools.push_back(std::move(d));
    }
    std::vector<PoolPreload> counts;
    if (const nlohmann::json* p = r.Object(j, "preload", "")) {
        for (auto it = p->begin(); it != p->end(); ++it) {
            if (ContentReader::IsComment(it.key())) continue;
            int count = 0;
            if (r.IntValue(it.value(), "preload", it.key(), count, NON_NEGATIVE))
                counts.push_back({it.key(), count});
        }
    }
    // Both lists are built in locals and moved in only when the sink counted no fault, so a single
    // bad entry rejects the whole file and the previous tables stay.
    if (sink.count() != 0) return false;
    poolDataList = std::move(pools);
    preload = std::move(counts);
    return true;
}

void PoolElement::DespawnSelf() {
    try {
        // `pool` only decides between returning and destroying. Which pool takes the node back is
        // settled in DespawnObject, and an element that was never assigned a pool is destroyed.
        if (pool) {
            if (auto* pm = PoolManager::Instance()) pm->DespawnObject(GetNode());
        } else {
            scene().Destroy(GetNode());
        }
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

void PoolElement::DespawnSelf(float delay) {
    if (delay <= 0) {
        DespawnSelf();
        return;
    }
    // A timer in real time, so effects return on time while the game is paused.
    uint64_t ticket = ++pendingDespawn_;
    Tween::DelayedCall(delay,
                       [this, ticket] {
                           // Only the latest request counts. After DespawnSelf(2) and then
                           // DespawnSelf(5) the tickets are 1 and 2: the first timer finds 2
                           // pending and does nothing, the second returns the node.
                           if (ticket == pendingDespawn_ && node().activeInHierarchy()) DespawnSelf();
                       })
        .SetUpdate(UpdateType::Real)
        .SetLink(GetNode());
}

// Outdates any waiting timer, so an instance that was disabled and taken again is not returned
// early. A subclass that overrides this must call it too.
void PoolElement::OnDisable() {
    ++pendingDespawn_;
}

void EffectLife::Begin(float seconds) {
    // A new life replaces the running one instead of adding to it; without this the older timer
    // could end the effect too soon.
    life_.Kill();
    life_ = Tween::DelayedCall(
                seconds,
                [this] {
                    if (auto* pm = PoolManager::Instance()) pm->DespawnObject(GetNode());
                },
                &scene())
                .SetLink(GetNode());
}

// An effect that went back early must not keep its timer, which would cut short the instance's
// next use.
void EffectLife::OnDisable() {
    life_.Kill();
}

void EffectLife::Start(Node* effect, float seconds) {
    if (!effect) return;
    EffectLife* life = effect->GetComponent<EffectLife>();
    if (!life) life = effect->AddComponent<EffectLife>();
    life->Begin(seconds);
}

void ColoredParticleSystem::SetColor(Color color) {
    for (ParticleSystem* ps : splash_PSList)
        if (ps) ps->startColor = color;
}

// Runs once per manager, so poolAsset has to be filled before the manager wakes or is first asked
// for through Instance(); preload counts set later are not built here.
void PoolManager::Initiate() {
    EnsurePools();
    size_t preloaded = 0;
    for (const PoolPreload& p : poolAsset.preload) {
        poolDestroy->Preload(p.prefab, p.count);
        preloaded += poolDestroy->InstanceCount(poolDestroy->Find(p.prefab));
    }
    // Pooled effects mostly return themselves on a timer: room for one per copy.
    if (preloaded) {
        TweenSystem* tweens = TweenSystem::Of(scene());
        tweens->Reserve(tweens->PoolSize() + preloaded);
    }
}

// Tween room grows by what was really built, not by `count`: if the pool holds 4 copies and 10 are
// asked for, 6 are built and 6 places added. An empty name or a count of 0 or less does nothing.
int PoolManager::Preload(const std::string& prefab, int count) {
    EnsurePools();
    if (prefab.empty() || count <= 0) return 0;
    int built = poolDestroy->Preload(prefab, count);
    if (built > 0) {
        TweenSystem* tweens = TweenSystem::Of(scene());
        tweens->Reserve(tweens->PoolSize() + static_cast<size_t>(built));
    }
    return built;
}

int PoolManager::Preload(PoolType poolType, int count) {
    return Preload(poolAsset.GetPoolElement(poolType), count);
}

// The spawning, preloading and despawning methods come through here first, so they work even
// before Initiate has run. Existing pools are kept.
void PoolManager::EnsurePools() {
    if (!poolDestroy) poolDestroy = SpawnPool::Create(scene(), "PoolDestroy");
    if (!poolDontDestroy) poolDontDestroy = SpawnPool::Create(scene(), "PoolDontDestroy");
}

// The assignment follows the spawn, so code of the element that runs during Spawn still sees the
// pool of its previous life, or null. A null clone, or one without a PoolElement, passes through
// unchanged.
Node* PoolManager::AssignPool(Node* clone, SpawnPool* pool) {
    if (clone)
        if (auto* e = clone->GetComponent<PoolElement>()) e->AssignSelf(pool);
    return clone;
}

Node* PoolManager::SpawnObject(const std::string& prefab) {
    EnsurePools();
    if (prefab.empty()) {
        Log::Error("[error]Cant spawn, Missing prefab");
        return nullptr;
    }
    return AssignPool(poolDestroy->Spawn(prefab), poolDestroy);
}

Node* PoolManager::SpawnObject(const std::string& prefab, Vec2 position, float rotation) {
    EnsurePools();
    if (prefab.empty()) {
        Log::Error("[error]Cant spawn, Missing prefab");
        return nullptr;
    }
    return AssignPool(poolDestroy->Spawn(prefab, position, rotation), poolDestroy);
}

Node* PoolManager::SpawnObject(const std::string& prefab, Vec2 position, float rotation, Node* parent) {
    EnsurePools();
    if (prefab.empty()) {
        Log::Error("[error]Cant spawn, Missing prefab");
        return nullptr;
    }
    return AssignPool(poolDestroy->Spawn(prefab, position, rotation, parent), poolDestroy);
}

Node* PoolManager::SpawnObject(PoolType poolType) {
    return SpawnObject(poolAsset.GetPoolElement(poolType));
}

// A kind without a template logs twice, once for the missing entry and once for the empty name,
// and yields null.
Node* PoolManager::SpawnObject(PoolType poolType, Vec2 position, float rotation, Node* parent) {
    return SpawnObject(poolAsset.GetPoolElement(poolType), position, rotation, parent);
}

PoolElement* PoolManager::SpawnPoolElement(PoolType poolType) {
    Node* n = SpawnObject(poolType);
    return n ? n->GetComponent<PoolElement>() : nullptr;
}

// Null can also mean that the node was spawned but its template carries no PoolElement.
PoolElement* PoolManager::SpawnPoolElement(PoolType poolType, Vec2 position, float rotation, Node* parent) {
    Node* n = SpawnObject(poolType, position, rotation, parent);
    return n ? n->GetComponent<PoolElement>() : nullptr;
}

Node* PoolManager::SpawnDontDestroy(const std::string& prefab) {
    EnsurePools();
    if (prefab.empty()) {
        Log::Error("[error]Cant spawn, Missing prefab");
        return nullptr;
    }
    return AssignPool(poolDontDestroy->Spawn(prefab), poolDontDestroy);
}

void PoolManager::DespawnObject(Node* clone) {
    if (!clone) return;
    EnsurePools();
    // Also makes a second return harmless: the instance no longer counts as spawned, so it is
    // merely deactivated below. Instances from poolDontDestroy take that path as well.
    if (poolDestroy->IsSpawned(clone)) {
        // Its flights, fades and timers end with this life: the next owner of
        // the instance must not meet them, nor the level it is taken into.
        TweenSystem::Of(scene())->KillUnder(clone);
        poolDestroy->Despawn(clone);  // also parents it under the pool's node
        return;
    }
    clone->SetActive(false);
}

// Empties the scene pool only; what poolDontDestroy handed out stays in use.
void PoolManager::DeSpawnAll() {
    EnsurePools();
    poolDestroy->DespawnAll();
}

}  // namespace ll
