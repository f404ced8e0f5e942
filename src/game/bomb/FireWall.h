#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace ll {

class AudioSource;
class Collider2D;
class Enemy;
class Node;
class Zombie;
class ZombieBody;

// What the fire wall needs of a boss part. Boss hit boxes implement it next to
// their Component base, so the wall finds it on a collider's node.
class IBossBurnPart {
  public:
    virtual ~IBossBurnPart() = default;
    // The boss root whose movement is slowed.
    virtual Enemy* GetBoss() = 0;
    // One fire tick: the boss health's damage by amount through this part, with
    // no push. A dead boss ignores it.
    virtual void TakeFireDame(float damage) = 0;
};

// One zombie inside a fire wall, with its parts inside in entry order.
struct ZombieBurn {
    Zombie* control = nullptr;
    std::vector<ZombieBody*> bodyList;
};

// One boss inside a fire wall.
struct BossBurn {
    Enemy* control = nullptr;
    std::vector<IBossBurnPart*> bodyList;
};

// The burning patch a fire bottle leaves. Its flames grow one after another;
// then the area slows every enemy in it once, damages each once per tick and
// scorches zombie parts, until it returns to its pool and lifts every slow.
// Enemies are tracked per enemy, not per part.
class FireWall : public Component {
  public:
    float damage = 0;
    float scaleTime = 0.05f;
    float burnTime = 6;
    float createTime = 0.1f;
    std::vector<Node*> fireList;
    float dameRate = 1;
    float burnSpeed = 0.1f;
    float bossSlow = 0.3f;
    float zombieSlow = 0.5f;
    std::vector<ZombieBurn> zBurnList;
    std::vector<BossBurn> bBurnList;
    Collider2D* col = nullptr;
    AudioSource* audioSource = nullptr;
    float currentTime = 0;  // kept across uses of a pooled wall

    FireWall();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

    // Fire loop off, every slow lifted, both lists emptied.
    void Clear();
    // One damage tick to every tracked enemy.
    void DealTick();
    const ZombieBurn* FindZombie(const Zombie* zombie) const;
    const BossBurn* FindBoss(const Enemy* boss) const;
    bool isBurning() const { return burning_; }

  private:
    Routine Show();
    void EnterZombie(ZombieBody* body);
    void ExitZombie(ZombieBody* body);
    void EnterBoss(IBossBurnPart* part);
    void ExitBoss(IBossBurnPart* part);
    static void SlowEnemy(Enemy* enemy, float rate);

    RoutineHandle showRoutine_;
    bool burning_ = false;
    // Records taken out of the lists keep their capacity here for the next entry.
    std::vector<ZombieBurn> spareZombie_;
    std::vector<BossBurn> spareBoss_;
};

}  // namespace ll
