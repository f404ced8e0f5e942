#pragma once
#include <string>
#include <vector>

#include "engine/core/Pool.h"
#include "engine/tween/TweenSystem.h"
#include "game/framework/MonoSingleton.h"

namespace ll {

class ParticleSystem;

// Template kinds spawned by kind rather than by template reference. The
// zombie values equal the enemy types of the level data.
enum class PoolType : int32_t {
    Bullet_Sell = 0,
    Blood_Hit = 1,
    Blood = 2,
    Blood_Explosion = 3,
    Cafl_Fake = 4,
    Hand_fake = 5,
    Vomit = 6,
    Vomit_Impact = 7,
    Bomb = 8,
    Normal_zombie = 100,
    Dog_zombie = 101,
    Tank_zombie = 102,
    Run_zombie = 103,
    Vomit_zombie = 104,
    DogRed_zombie = 105,
    DogGreen_zombie = 106,
    Porky = 150,
    Medic = 151,
    BulletHit = 500,
};
const char* PoolTypeName(PoolType t);
bool PoolTypeFromName(std::string_view name, PoolType& out);

struct PoolData {
    PoolType poolType = PoolType::Bullet_Sell;
    std::string prefab;  // template name
};

// How many copies of a template the game's pool builds when it starts, so a
// level's busiest moments take instances instead of building them.
struct PoolPreload {
    std::string prefab;
    int count = 0;
};

// The authored kind-to-template table; the first entry of a kind wins.
class PoolAsset {
  public:
    std::vector<PoolData> poolDataList;
    std::vector<PoolPreload> preload;
    // Template name of the first entry of that kind; empty (with an error) when none.
    std::string GetPoolElement(PoolType poolType) const;
    // The same without the error: null when the kind has no template.
    const std::string* FindPoolElement(PoolType poolType) const;
    // Reads content/data/pools.json-style text:
    // {"poolDataList":[{"poolType":"Blood","prefab":"Blood"}], "preload":{"Blood":600}}
    // ("preload" is optional). Errors name the file and the entry; false leaves the asset untouched.
    bool Load(const std::string& path, std::vector<std::string>& errors);
};

// Base of pooled objects that know their pool and can return themselves.
class PoolElement : public Component, public IPoolable {
  public:
    SpawnPool* pool = nullptr;

    void AssignSelf(SpawnPool* p) { pool = p; }
    void DespawnSelf();
    // Returns after delay seconds of real time; at once when delay <= 0.
    void DespawnSelf(float delay);
    void OnSpawned() override {}
    void OnDespawned() override {}
    virtual void SetPosition(Vec2 position) { node().SetPosition(position); }
    virtual void SetRotation(float rotation) { node().SetRotation(rotation); }
    virtual void SetScale(Vec2 scale) { node().SetLocalScale(scale); }
    virtual void SetEulerAngles(float z) { node().SetRotation(z); }
    void OnDisable() override;

  private:
    uint64_t pendingDespawn_ = 0;
};

// A one-shot effect that returns itself timeLife seconds (real time) after
// every activation.
class AutoDespawn : public PoolElement {
  public:
    float timeLife = 0.2f;
    void OnEnable() override { DespawnSelf(timeLife); }
};

// On a pooled effect that its spawner gives a life in game time (a blast's
// effect and crater, a hit spark): back to the pool when it ends, unless it
// went back first. A pause holds it.
class EffectLife : public Component {
  public:
    void Begin(float seconds);
    void OnDisable() override;
    // Begin on `effect`, adding the component the first time.
    static void Start(Node* effect, float seconds);

  private:
    TweenHandle life_;
};

class ColoredParticleSystem : public PoolElement {
  public:
    std::vector<ParticleSystem*> splash_PSList;
    void SetColor(Color color);
};

// Every spawn and despawn of the game goes through here.
class PoolManager : public MonoSingleton<PoolManager> {
  public:
    PoolAsset poolAsset;
    SpawnPool* poolDestroy = nullptr;
    SpawnPool* poolDontDestroy = nullptr;

    // Makes both pools and builds the asset's preloaded copies.
    void Initiate() override;

    Node* SpawnObject(const std::string& prefab);
    Node* SpawnObject(const std::string& prefab, Vec2 position, float rotation);
    Node* SpawnObject(const std::string& prefab, Vec2 position, float rotation, Node* parent);
    Node* SpawnObject(PoolType poolType);
    Node* SpawnObject(PoolType poolType, Vec2 position, float rotation, Node* parent);
    PoolElement* SpawnPoolElement(PoolType poolType);
    PoolElement* SpawnPoolElement(PoolType poolType, Vec2 position, float rotation, Node* parent);
    Node* SpawnDontDestroy(const std::string& prefab);
    // Builds copies of a template until the pool holds at least `count` (and
    // room for their timers); returns how many it built.
    int Preload(const std::string& prefab, int count);
    int Preload(PoolType poolType, int count);
    Node* AssignPool(Node* clone, SpawnPool* pool);
    // Gives an instance back, ending every tween that moves it or a node below
    // it or is linked to one; anything the scene pool did not hand out is only
    // deactivated.
    void DespawnObject(Node* clone);
    void DeSpawnAll();

  private:
    void EnsurePools();
};

}  // namespace ll
