#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "game/player/PlayerComponent.h"

namespace ll {

class AudioSource;
class BoxCollider2D;

// Walks the player left and right along the road: slower near a zombie, held
// off blocking colliders along x only, with footsteps.
class PlayerMovement : public PlayerComponent {
  public:
    Node* body = nullptr;  // the moved node (the player's root)
    BoxCollider2D* boxCollider = nullptr;
    Vec2 dir{};  // velocity, units per second
    uint32_t layerMask = 0;
    ClipPtr stepfont;
    ClipPtr stepBack;
    float delayPlaySound = 0.1f;
    AudioSource* audioSource = nullptr;
    float moveRateNormal = 1;
    float moveRateSlow = 0.5f;
    float moveRate = 1;
    float distanceCheck = 1;
    float currentSpeed = 0;
    float speedRate = 1;
    float frontSpeed = 0;
    float backSpeed = 0;
    double timePlaySound = -1000;  // game time
    bool allowMove = false;
    ClipPtr clip;

    void OnInits(Player* player) override;
    void OnStartLevel() override;
    void OnUpdate(float dt) override;

    void MoveFront();
    void MoveBack();
    void StopMove();
    void SetAllowMove(bool value) { allowMove = value; }
    void SetSpeed(float rate) { speedRate = rate; }

  private:
    void SetAnim(float speed, float xInput);
};

}  // namespace ll
