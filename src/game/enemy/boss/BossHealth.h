#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "game/data/GameAsset.h"
#include "game/enemy/boss/BossComponent.h"

namespace ll {

class Bomb;
class BossBody;
class SpriteRenderer;
struct WeaponConfig;

// The health bar over a boss: a frame and a fill drawn by its fill amount
// (the fill sprite is scaled from the frame's left edge).
class BossHpBar : public Component {
  public:
    SpriteRenderer* fill = nullptr;
    float fillAmount = 1;
    Color color{1, 1, 1, 1};

    void LateUpdate() override;
    void Apply();

  private:
    float width_ = -1;  // the fill sprite's full width, measured once
    float left_ = 0;
};

// The boss's hit points: damage through its hit boxes, the bar and its colour
// bands, the special attacks set off below health fractions, and death.
class BossHealth : public BossComponent {
  public:
    static constexpr float NO_THRESHOLD = -3.4028235e38f;

    BossHpBar* imgHeath = nullptr;
    float currentHp = 0;
    float maxHp = 1;
    float activeHp = NO_THRESHOLD;
    std::vector<ClipPtr> clipList;
    std::vector<BossBody*> bodyList;
    std::vector<HealthColor> healthColorList;
    std::vector<Bomb*> bombDamgeList;

    void OnInits(Enemy* control) override;
    void OnLateUpdate(float dt) override;
    void OnClear() override;

    void SetHp(float value);
    void TakeDame(const WeaponConfig& weaponConfig, BossBody* body, Vec2 dir);
    void TakeDame(float damage, BossBody* body, Vec2 dir);
    void BossDead(BossBody* body, Vec2 dir);
    void AddBombDamge(Bomb* bomb);
    bool CheckBombDamge(Bomb* bomb) const;
    void UpdateHpActiveSkill();
    int GetHealthIndex(float fraction) const;

  private:
    void ShowFraction(float fraction, float time);
    Node* BarContainer() const;
};

}  // namespace ll
