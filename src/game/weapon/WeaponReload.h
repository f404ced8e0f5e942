#pragma once
#include <array>

#include "engine/core/Scene.h"
#include "engine/tween/TweenSystem.h"

namespace ll {

class WeaponGun;

// The visible side of a reload: the fresh magazine travels in the left hand,
// the old one drops out as a short-lived physics object, the fresh one is seated.
class WeaponReload : public Component {
  public:
    WeaponGun* weapon = nullptr;
    Node* objMagazine_1 = nullptr;  // fresh magazine, hidden at rest
    Node* objMagazine_2 = nullptr;  // seated magazine, shown at rest
    Node* MagazinePos_1 = nullptr;  // hand-side mount
    Node* MagazinePos_2 = nullptr;  // gun-side mount
    float timeTakeManazine = 1;
    Vec2 magazineSize{0.08f, 0.18f};

    // The kept dropped copies are built as the gun first comes into play, not
    // at its first reloads mid-fight.
    void Awake() override;  // collider of a dropped magazine

    // Real seconds a dropped magazine stays in the world.
    static constexpr float DROPPED_LIFE = 5;
    // Dropped magazines are built once and reused, oldest first; they are
    // scene roots and stay with the scene.
    static constexpr size_t DROPPED_KEPT = 3;

    virtual void OnInit(WeaponGun* owner) { weapon = owner; }
    virtual void TakeMagazine();
    // Returns the dropped copy (null when there is no magazine to drop).
    virtual Node* DropMagazine();
    virtual void MagazineDone();
    virtual void ClockDone();
    virtual void Clear();

  private:
    void Mount(Node* mount);
    Node* BuildDropped();
    struct Dropped {
        Node* node = nullptr;
        TweenHandle hide;
    };
    std::array<Dropped, DROPPED_KEPT> dropped_{};
    size_t nextDropped_ = 0;
};

}  // namespace ll
