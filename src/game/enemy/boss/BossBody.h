#pragma once
#include "engine/core/Component.h"
#include "game/bomb/FireWall.h"
#include "game/enemy/body/IBody.h"

namespace ll {

class BossBase;
class Collider2D;
class SpriteRenderer;

// One hit box of a boss, riding on a bone: it takes gun, blade, blast and fire
// damage for the boss's health. A blade swing or a blast hurts the boss once
// however many of its boxes it touches.
class BossBody : public Component, public IBody, public IBossBurnPart {
  public:
    float dameRate = 1;
    BossBase* control = nullptr;
    SpriteRenderer* bloodRender = nullptr;
    Collider2D* col = nullptr;

    Node* GetControl() override { return GetNode(); }
    void TakeDame(const WeaponConfig& weaponConfig, Vec2 dir) override;
    void SetBox(bool on);
    void CreateBlood();

    Enemy* GetBoss() override;
    void TakeFireDame(float damage) override;

    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace ll
