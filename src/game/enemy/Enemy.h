#pragma once
#include <vector>

#include "engine/core/Scene.h"
#include "engine/tween/TweenSystem.h"
#include "game/enemy/EnemyComponent.h"

namespace ll {

class Player;
class Rigidbody2D;
class Collider2D;
class SortingGroup;

// The root of a zombie or a boss: life flags, the ordered component list it
// drives, the force-back push, death and clean-up.
class Enemy : public Component {
  public:
    static constexpr float forceBackTime = 0.5f;

    Player* target = nullptr;
    Rigidbody2D* body = nullptr;
    SortingGroup* sortingGroup = nullptr;
    bool isDead = false;
    bool isMoveable = true;
    bool isAttackAble = false;
    bool isForceBack = false;
    Collider2D* bodyCollider = nullptr;
    std::vector<EnemyComponent*> componentList;
    TweenHandle forceTween;

    // Prepares a pooled enemy for a new life.
    virtual void OnInits();
    // Pushes the whole enemy along +x, away from the player.
    virtual void ForceBack(float force);
    virtual void OnForceBackDone();
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    virtual void OnPlayerDead();
    virtual void SetAttackAble(bool flag);
    virtual void SetRate(float rate);
    virtual void OnDead();
    // The level is cleared: components first, then back to the pool.
    virtual void OnClear();

    // Corpses draw behind the living (the game controller sets the dead layer).
    void SetSortingOrder(int order);

    // First listed component that is a T; walks the list on every call.
    template <typename T>
    T* GetCom() const {
        for (EnemyComponent* c : componentList)
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // Animation-event hook.
    void SetMoveAble(bool flag) { isMoveable = flag; }
    void ClearVelocity();
    void KillForceTween();
};

}  // namespace ll
