#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Pool.h"
#include "engine/tween/TweenSystem.h"
#include "game/data/WeaponAsset.h"

namespace ll {

class Collider2D;
class Light2D;
class Node;
class Rigidbody2D;
class SpriteRenderer;

// A bomb, thrown by the player or dropped by an air strike. Its blast is the
// trigger `hitbox`, tagged "Bomb", a direct child of the bomb's node: body parts
// that it touches take `weaponConfig` and a push of `forceStr` away from the
// bomb (the parts do that themselves). There is no fall-off with distance; the
// blast area is the hit box's shape.
class Bomb : public Component, public IPoolable {
  public:
    WeaponConfig weaponConfig;
    float forceStr = 200;
    float explosionTime = 4;  // the explosion effect's life; the crater lives twice as long
    std::string explosionPf;  // effect template (carries Explosion)
    std::string holePf;       // crater decal template
    Collider2D* hitbox = nullptr;

    // Look and body of the projectile (optional).
    SpriteRenderer* sprite = nullptr;
    Rigidbody2D* r2d = nullptr;

    // (Re)spawned: sprite shown, blast off.
    void OnEnable() override;
    void OnDisable() override;
    // Back to its pool with the fuse still burning (a level clear): the
    // throw-range marker goes back to the player, as the blast would have done.
    void OnDespawned() override;

    // Blast on for 0.1 s of game time, effect and crater left behind, the
    // throw-range marker reset, the explosion sound.
    virtual void Explosion();
    // Falls onto target's position plus a random point within `range`, easing in
    // (cubic) over `time` seconds of game time, then explodes.
    void Drop(Node* target, float time, float range);
    // Stops a running drop (the air strike's abort).
    void StopDrop();
    // Explodes after `seconds` of real time, paused game or not (a thrown
    // bomb's fuse). Cancelled when the bomb goes back to its pool.
    void StartFuse(float seconds);
    bool isExploded() const { return exploded_; }

  private:
    TweenHandle dropTween_;
    TweenHandle fuseTween_;
    TweenHandle despawnTween_;
    bool exploded_ = false;
    bool fuseLit_ = false;
};

// The explosion effect: its light flashes for 0.25 s of game time, and the
// white flash, orange ball and grey smoke play out over the effect's life.
class Explosion : public Component {
  public:
    static constexpr float LIGHT_TIME = 0.25f;

    Light2D* mlight = nullptr;
    SpriteRenderer* flash = nullptr;  // white, gone within 0.12 s
    SpriteRenderer* ball = nullptr;   // orange, grows and fades by 0.5 s
    SpriteRenderer* smoke = nullptr;  // grey, rises and thins out over the rest
    float smokeTime = 2.5f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    TweenHandle lightTween_;
    float age_ = 0;
};

}  // namespace ll
