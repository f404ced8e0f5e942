#pragma once
#include <functional>

#include "engine/tween/TweenSystem.h"
#include "game/data/GameTypes.h"
#include "game/player/PlayerComponent.h"

namespace ll {

class FixBreakHand;
class Rigidbody2D;
class Weapon;
class WeaponGun;
class WeaponMelee;
class WeaponThrow;
struct WeaponAsset;

// The loadout: two gun slots, a melee slot and the throwable launcher. Rebuilt
// from the saved loadout at every level start; forwards fire and reload to the
// weapon in hand; moves the hands and the aim on a switch.
class PlayerWeapon : public PlayerComponent {
  public:
    float changeSpeed = 1;  // hand travel to the melee holder, units per second
    Weapon* currentWp = nullptr;
    WeaponGun* wp1 = nullptr;
    WeaponGun* wp2 = nullptr;
    WeaponMelee* wpMelee = nullptr;
    Rigidbody2D* playerLeftHand = nullptr;
    Rigidbody2D* playerRightHand = nullptr;
    Node* gunPivot = nullptr;
    Node* meleePivol = nullptr;
    Node* primaryWpTf = nullptr;
    Node* seconWpTf = nullptr;
    Node* meleeWpTf = nullptr;
    Node* magazineHolder = nullptr;  // the belt
    WeaponThrow* weaponThrow = nullptr;
    FixBreakHand* fixBreakHand = nullptr;
    float dameWPTestPlus = 0;
    WeaponType wpTestPlus = WeaponType::None;
    TweenHandle managerTween;
    bool isWin = false;

    void OnInits(Player* player) override;
    void OnStartLevel() override;
    void OnLateUpdate(float dt) override;
    void OnDead() override;
    void OnWin() override;

    void InitWeapon();
    void OnFire();
    void OnRapidFire();
    void ReloadWp();
    virtual void FastReloadWp();
    void ChangeGun();
    void ChangeMelee();
    // The reload's hand trip: `trans` (the gun's left-hand anchor) goes to the
    // belt and back over `time`; objMagazine shows at the belt; callBack at the end.
    TweenHandle MoveManagerHolder(Node* trans, Node* objMagazine, float time, std::function<void()> callBack);
    // Trial weapon bonus; takes effect at the next InitWeapon.
    virtual void AddDameWp(WeaponType weaponType, float dameRate) {
        wpTestPlus = weaponType;
        dameWPTestPlus = dameRate;
    }

    Node* GetHolder(const Weapon* weapon) const;
    bool Busy() const;  // the throwable launcher is in motion

  private:
    Weapon* SpawnWeapon(WeaponType type, const WeaponAsset& asset);
    void ClearWp();
    void SetWp(Weapon* weapon, Node* pivot, float speed);
    void SetWpMelee(Weapon* weapon, Node* pivot, float speed);
    void StopHands();
    void ResetHudCooldowns();
    void ShowHands(bool show);

    // The hand trip under way (one at a time: a new one kills the last), kept
    // here so the trip's callbacks carry only `this`.
    struct ManagerTrip {
        Node* trans = nullptr;
        Node* objMagazine = nullptr;
        Vec2 back{};
        float half = 0;
        std::function<void()> callBack;
    };
    ManagerTrip trip_;
};

}  // namespace ll
