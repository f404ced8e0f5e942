#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "game/data/GameAsset.h"
#include "game/player/PlayerComponent.h"

namespace ll {

class AudioSource;
class HealEffect;
class Image;
class Rigidbody2D;
class SpriteRenderer;

// Hit points, the health bar and its alarm, the red flash on hits, one revive
// offer per level, and the ragdoll fall on death.
class PlayerHealth : public PlayerComponent {
  public:
    Image* imgHeath = nullptr;          // the HUD's bar (set by whoever builds the HUD)
    SpriteRenderer* warning = nullptr;  // red overlay flashed on hits
    std::vector<Rigidbody2D*> bodyList;
    std::vector<Rigidbody2D*> forceBodyList;  // pushed back on death
    float maxForce = 150;
    float minForce = 80;
    ClipPtr biteClip;
    HealEffect* healEffect = nullptr;
    std::vector<HealthColor> healthColorList;  // ascending rate, the last one reaching 1
    AudioSource* audioSource = nullptr;        // low-health alarm
    float maxHp = 100;
    float currentHp = 100;
    bool isWarning = false;
    // The revive offer is open: the player is down, neither hurt nor killed
    // until the offer is answered (revive or death).
    bool isDown = false;
    std::vector<Vec2> posListCached;
    std::vector<float> rotationListCached;

    // Records the standing pose of bodyList; the template calls it once the
    // parts are in place (the pose every level start returns to).
    void CachePose();

    void Awake() override;
    void OnInits(Player* player) override;
    void OnStartLevel() override;
    void OnDead() override;

    // Rate x maximum hit points, the bar animated over `time` seconds.
    virtual void Regen(float rate, float time);
    // Every attacker's entry point; dropped while dead, down, protected or
    // after the level ended. In the tutorial a hit leaves at least 1 point.
    virtual void TakeDame(float damage);
    // The revive offer was taken: up again with full hit points.
    void OnRevive();

    void SetCurrentHp(float hp);
    void UpdateHealth(float percen, Color color, float time);
    void Warning();
    // Index of the first band reaching p, -1 when none does.
    int BandOf(float p) const;
    float fillAmount() const;

  private:
    void ApplyBand(float p, float time);
};

}  // namespace ll
