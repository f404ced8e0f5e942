#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/weapon/Weapon.h"

namespace ll {

class Enemy;
class Collider2D;
class Rigidbody2D;

// A melee weapon. Its trigger hit box, tagged "MeleeWeapon", sits below the
// weapon's node and is on only during a swing's active window; body parts it
// touches apply the hit themselves and record their enemy here, so one swing
// hurts each enemy once and at most maxHit.
class WeaponMelee : public Weapon {
  public:
    static constexpr const char* change = "Change";
    static constexpr const char* attack = "attack";

    float animTime = 0.2f;
    Collider2D* hitBox = nullptr;
    Rigidbody2D* r2d = nullptr;
    Collider2D* wpCollider = nullptr;
    int maxHit = 3;
    Node* body = nullptr;
    std::vector<Enemy*> hitList;  // enemies hit by the current swing
    ClipPtr attackClip;

    bool CheckMaxHit() const { return static_cast<int>(hitList.size()) >= maxHit; }
    void AddHitList(Enemy* e) {
        if (!InHitList(e)) hitList.push_back(e);
    }
    bool InHitList(const Enemy* e) const {
        return std::find(hitList.begin(), hitList.end(), e) != hitList.end();
    }
    virtual void OnKillEnemy(Enemy* /*e*/) {}

    void OnInit(const WeaponConfig& config) override;
    void OnHand(Node* parent) override;
    void OnBackPack(Node* parent) override;
    void OnFire() override;
    void OnDead() override;

    // Animation events.
    void ShowHitBox();
    void HideHitBox();
    void PlaySoundAttack();
    void OnChangeDone();

  private:
    void SetHandWatch(bool allow);
};

// The plain swing.
class BaseballBat : public WeaponMelee {};

// Drops an egg pick-up at its drop point whenever it reports a kill.
class Pan : public WeaponMelee {
  public:
    std::string eggPf = "Egg";
    Node* dropTF = nullptr;

    void OnKillEnemy(Enemy* e) override;
};

}  // namespace ll
