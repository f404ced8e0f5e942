#pragma once
#include <limits>

#include "engine/core/Scene.h"
#include "game/data/WeaponAsset.h"

namespace ll {

class Player;
class Animator;
class SortingGroup;

// Base of every weapon the player holds: the pose in the hands and on the
// back, the hand anchors, and the time of the last shot or swing.
class Weapon : public Component {
  public:
    static constexpr const char* idle = "Idle";

    Player* control = nullptr;
    Animator* anim = nullptr;
    Node* leftPos = nullptr;
    Node* rightPos = nullptr;
    Node* localBackPos = nullptr;
    Node* localHandPos = nullptr;
    SortingGroup* sortingGroup = nullptr;
    // Far in the past, so the first shot of a fresh weapon is never gated.
    double timeAttack = -std::numeric_limits<double>::infinity();  // game time of the last attack
    WeaponConfig weaponConfig;  // private copy: trial bonuses never touch the asset

    void SetControl(Player* player) { control = player; }
    // Damage of this copy times (1 + rate).
    void BonusDame(float rate) { weaponConfig.damage *= 1 + rate; }

    virtual void OnInit(const WeaponConfig& config);
    virtual void SetHand(Node* leftHand, Node* rightHand, float changeSpeed);
    virtual void OnHand(Node* parent);
    virtual void OnBackPack(Node* parent);
    virtual void Reload() {}
    virtual void FastReload() {}
    virtual void OnFire();
    virtual void OnRapidFire() {}
    // Drops out of the hands into the world where it is.
    virtual void OnDead();
    virtual bool IsReload() const { return false; }
    // Once per frame after every update, for the weapon in hand only.
    virtual void OnUpdate(float /*dt*/) {}
    virtual void ClearWp() {}

  protected:
    // Copies a reference node's local position, rotation and scale.
    void CopyLocalPose(const Node* reference);
};

}  // namespace ll
